"""Boxes, other windows and writes the parish refuses, under real input: after a box or a window
closes, what the user types lands in the field left and Enter saves it without a click; a grid
edit the parish refuses (another program holds it, or it can only be read) is told in a box
captioned as its window and leaves nothing half-written; Tab in a new grid row moves to the
next cell of the same row.
Usage: failed_writes_input.py enter|mouse [main|notices|churches|readonly]"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdriver import MAIN_TITLE, Orvane, check, main, sql, wait_for  # noqa: E402

# Places in the client areas of the windows.
MEMBER_ROW = (200, 446)            # the fourth member of the list
EMAIL = (506, 495)                 # "อีเมล"
BIRTH_DATE_TEXT = (496, 295)       # "วันเกิด", the typed date beside its picker
MAIN_CHURCHES = (120, 12)          # main menu "รายชื่อวัด"
MAIN_NOTICES = (207, 12)           # main menu "ใบแจ้งการสมรส"
CHURCHES_CLOSE = (196, 12)         # churches menu "ปิดหน้าต่างนี้"
CHURCH_FIRST_ROW = 150
CHURCH_ROW_HEIGHT = 30
CHURCH_CODE_X = 60
CHURCH_NAME_X = 200
NOTICE_MARRIAGE_DATE = (960, 193)  # "วันสมรส", the typed date beside its picker
NOTICE_WITNESS = (994, 243)        # "พยานคนที่ 1"
CHURCHES = "รายชื่อวัด"
NOTICES = "ใบแจ้งการสมรส"
# The register speaks Thai; the messages are checked by the window tests of the program itself.
THAI = {"LANG": "th_TH.UTF-8", "LC_ALL": ""}


class HeldParish:
    """Another program in the middle of a write: sqlite3 holding the parish's write lock."""

    def __init__(self, db):
        self.proc = subprocess.Popen(["sqlite3", db], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.proc.stdin.write("begin immediate;\nselect 'held';\n")
        self.proc.stdin.flush()
        check(self.proc.stdout.readline().strip() == "held", "sqlite3 holds the parish")

    def release(self):
        self.proc.stdin.write("rollback;\n.quit\n")
        self.proc.stdin.flush()
        self.proc.wait(timeout=10)


def enter_while_held(app, box_title, value, text):
    """Enter in the field holding text while sqlite3 holds the parish: a box captioned
    box_title, nothing saved. Once the parish is let go, Enter again, with no click, saves it."""
    before = value()
    held = HeldParish(app.db)
    try:
        app.key("Return")
        app.expect_box(box_title)
        check(value() == before, "nothing is saved while the parish is held")
    finally:
        held.release()
    app.key("Return")
    check(value() == text, "Enter after the box saves the field: %s" % value())


def buddhist_year_then_a_date(app, value, typed, stored):
    """In the typed-date field that has the keys: a year of the Buddhist era is refused with the
    date box; the date typed after it, with no click, is saved."""
    before = value()
    app.key("ctrl+a")
    app.type("15/3/2542")
    app.key("Return")
    app.expect_box()
    check(value() == before, "the Buddhist-era year is not stored")
    app.key("ctrl+a")
    app.type(typed)
    app.key("Return")
    check(value() == stored, "the date typed after the box is saved: %s" % value())


def church_row(n):
    return CHURCH_FIRST_ROW + (n - 1) * CHURCH_ROW_HEIGHT


def member_column(app, member, column):
    return sql(app.db, "select ifnull(%s, 'NULL') from Orvani where ID = %s" % (column, member))[0][0]


def main_window_keys_after_boxes_and_windows(answer):
    with Orvane(answer=answer, env=THAI) as app:
        app.click(app.main, *MEMBER_ROW)
        app.click(app.main, *EMAIL)
        app.key("ctrl+a")
        app.type("mark1")
        app.key("Return")
        member = sql(app.db, "select ID from Orvani where e_mail = 'mark1'")[0][0]

        # The box of a locked parish says to save again: Enter, with no click, does.
        app.key("ctrl+a")
        app.type("held1")
        enter_while_held(app, MAIN_TITLE, lambda: member_column(app, member, "e_mail"), "held1")

        app.click(app.main, *BIRTH_DATE_TEXT)
        buddhist_year_then_a_date(app, lambda: member_column(app, member, "birth_date"), "15/3/1999", "1999-03-15")

        # Another window opened from the menu and closed: the keys go to the field left.
        app.click(app.main, *EMAIL)
        app.click(app.main, *MAIN_CHURCHES)
        churches = app.wait_window(CHURCHES)
        app.known.add(churches)
        app.activate(churches)
        app.click(churches, *CHURCHES_CLOSE)
        wait_for(lambda: churches not in app.windows(), "the churches window to close")
        app.target = app.main
        app.key("ctrl+a")
        app.type("after2")
        app.key("Return")
        check(member_column(app, member, "e_mail") == "after2", "the field left takes the keys after the window")


def notices_window_keys_after_boxes(answer):
    with Orvane(answer=answer, env=THAI) as app:
        app.click(app.main, *MAIN_NOTICES)
        notices = app.wait_window(NOTICES)
        app.known.add(notices)
        app.settle(0.5)

        def notice(column):
            return sql(app.db, "select ifnull(%s, 'NULL') from MarriageNotify where Notify_No = 1" % column)[0][0]
        app.click(notices, *NOTICE_MARRIAGE_DATE)
        buddhist_year_then_a_date(app, lambda: notice("Marriage_Date"), "1/2/2003", "2003-02-01")

        app.click(notices, *NOTICE_WITNESS)
        app.key("ctrl+a")
        app.type("Witness")
        enter_while_held(app, NOTICES, lambda: notice("Witness1"), "Witness")


def churches_grid_new_row_and_a_held_parish(answer):
    with Orvane(answer=answer, env=THAI) as app:
        app.click(app.main, *MAIN_CHURCHES)
        churches = app.wait_window(CHURCHES)
        app.known.add(churches)
        app.settle(0.5)
        count = len(sql(app.db, "select rowid from church"))
        # A new row below the last: its code, Tab, its name, Enter.
        app.click(churches, CHURCH_CODE_X, church_row(count))
        app.key("Down")
        app.type("900900")
        app.key("Tab")
        app.type("Tab Church")
        app.key("Return")
        rows = sql(app.db, "select [id-church], [name-church] from church where [id-church] = '900900'")
        check(rows == [["900900", "Tab Church"]], "the new church has its code and its name: %s" % rows)

        # An edit while another program holds the parish: a box captioned as the window, the
        # program still there, the table as it was.
        first = sql(app.db, "select [id-church] from church order by [id-church] limit 1")[0][0]
        table = sql(app.db, "select * from church order by rowid")
        app.click(churches, CHURCH_NAME_X, church_row(1))
        held = HeldParish(app.db)
        try:
            app.type("Held Name")
            app.key("Return")
            app.expect_box(CHURCHES)
            check(sql(app.db, "select * from church order by rowid") == table, "nothing is half-written")
        finally:
            held.release()
        # The grid has the keys again: the name typed now is stored.
        app.type("Kept Name")
        app.key("Return")
        names = sql(app.db, "select [name-church] from church where [id-church] = '%s'" % first)
        check(names == [["Kept Name"]], "the name typed after the box is stored: %s" % names)


def make_read_only(app):
    """The parish folder and file as another user's, as the program sees them."""
    subprocess.run(["sqlite3", app.db, "pragma wal_checkpoint(truncate)"], check=True, capture_output=True)
    for name in os.listdir(app.parish):
        if name.startswith("Orvane.db-"):
            os.remove(os.path.join(app.parish, name))
    os.chmod(app.root, 0o755)
    os.chmod(app.db, 0o444)
    os.chmod(app.parish, 0o555)
    if os.geteuid() == 0:
        subprocess.run(["chown", "-R", "65534:65534", os.path.join(app.root, "home")], check=True)


def read_only_orvane(answer):
    """The program on a parish it can only read, run as another user when the test is root,
    past the start-up box that says once that the parish can only be read (captioned as the main
    window, which shows when the box is answered)."""
    prefix = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups") if os.geteuid() == 0 else ()
    app = Orvane(answer=answer, env=THAI, before_start=make_read_only, prefix=prefix)
    try:
        box = app.main
        app.answer_box(box)
        app.main = wait_for(lambda: next((w for w in app.windows() if w != box and app.title(w) == MAIN_TITLE),
                                         None), "the main window")
        app.known.add(app.main)
        app.activate(app.main)
    except BaseException:
        app.__exit__(*sys.exc_info())
        raise
    return app


def read_only_parish_grid_and_notices(answer):
    with read_only_orvane(answer) as app:
        table = sql(app.db, "select * from church order by rowid")
        notices_before = sql(app.db, "select * from MarriageNotify order by rowid")
        app.click(app.main, *MAIN_CHURCHES)
        churches = app.wait_window(CHURCHES)
        app.known.add(churches)
        app.settle(0.5)
        count = len(table)
        app.click(churches, CHURCH_NAME_X, church_row(1))
        app.type("No Name")
        app.key("Return")
        app.click(churches, CHURCH_CODE_X, church_row(count))
        app.key("Down")
        app.type("900900")
        app.key("Return")
        app.no_new_window(0.5)
        # A delete the parish cannot take is told, captioned as the window.
        xdo_double_click(churches, CHURCH_NAME_X, church_row(2))
        app.expect_box(button_from_right=1)
        app.expect_box(CHURCHES)
        check(sql(app.db, "select * from church order by rowid") == table, "the churches are as they were")
        app.activate(churches)
        app.click(churches, *CHURCHES_CLOSE)
        wait_for(lambda: churches not in app.windows(), "the churches window to close")

        app.target = app.main
        app.click(app.main, *MAIN_NOTICES)
        notices = app.wait_window(NOTICES)
        app.known.add(notices)
        app.settle(0.5)
        app.click(notices, *NOTICE_WITNESS)
        app.type("Witness")
        app.key("Return")
        app.no_new_window(0.5)
        check(sql(app.db, "select * from MarriageNotify order by rowid") == notices_before,
              "the notifications are as they were")


def xdo_double_click(window, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "sleep", "0.15",
                    "click", "--repeat", "2", "--delay", "80", "1"], check=True)


if __name__ == "__main__":
    main({"main": [main_window_keys_after_boxes_and_windows],
          "notices": [notices_window_keys_after_boxes],
          "churches": [churches_grid_new_row_and_a_held_parish],
          "readonly": [read_only_parish_grid_and_notices]})
