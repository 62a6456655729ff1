<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <assignstmt pos="2:1">
      <dsgn pos="2:1">
        <node text="a" pos="2:2"/>
      </dsgn>
      <expr pos="2:5" pos1="2:31">
        <op text="unminus" pos="2:6"/>
        <dsgn pos="2:6">
          <node text="b" pos="2:7"/>
        </dsgn>
        <op text="*" pos="2:9"/>
        <dsgn pos="2:10">
          <node text="c" pos="2:11"/>
        </dsgn>
        <op text="/" pos="2:13"/>
        <dsgn pos="2:14">
          <node text="d" pos="2:15"/>
        </dsgn>
        <op text="div" pos="2:17"/>
        <dsgn pos="2:18">
          <node text="e" pos="2:19"/>
        </dsgn>
        <op text="mod" pos="2:23"/>
        <dsgn pos="2:24">
          <node text="f" pos="2:25"/>
        </dsgn>
        <op text="and" pos="2:29"/>
        <dsgn pos="2:30">
          <node text="g" pos="2:31"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="3:1">
      <dsgn pos="3:1">
        <node text="a" pos="3:2"/>
      </dsgn>
      <expr pos="3:5" pos1="3:29">
        <dsgn pos="3:5">
          <node text="b" pos="3:6"/>
        </dsgn>
        <op text="+" pos="3:8"/>
        <dsgn pos="3:9">
          <node text="c" pos="3:10"/>
        </dsgn>
        <op text="-" pos="3:12"/>
        <dsgn pos="3:13">
          <node text="d" pos="3:14"/>
        </dsgn>
        <op text="strcat" pos="3:16"/>
        <dsgn pos="3:17">
          <node text="e" pos="3:18"/>
        </dsgn>
        <op text="or" pos="3:21"/>
        <dsgn pos="3:22">
          <node text="f" pos="3:23"/>
        </dsgn>
        <op text="xor" pos="3:27"/>
        <dsgn pos="3:28">
          <node text="g" pos="3:29"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:1">
      <dsgn pos="4:1">
        <node text="a" pos="4:2"/>
      </dsgn>
      <expr pos="4:5" pos1="4:11">
        <dsgn pos="4:5">
          <node text="b" pos="4:6"/>
        </dsgn>
        <op text="&#62;=" pos="4:9"/>
        <dsgn pos="4:10">
          <node text="c" pos="4:11"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:14">
      <dsgn pos="4:14">
        <node text="a" pos="4:15"/>
      </dsgn>
      <expr pos="4:18" pos1="4:24">
        <dsgn pos="4:18">
          <node text="b" pos="4:19"/>
        </dsgn>
        <op text="&#60;&#62;" pos="4:22"/>
        <dsgn pos="4:23">
          <node text="c" pos="4:24"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:27">
      <dsgn pos="4:27">
        <node text="a" pos="4:28"/>
      </dsgn>
      <expr pos="4:31" pos1="4:37">
        <dsgn pos="4:31">
          <node text="b" pos="4:32"/>
        </dsgn>
        <op text="&#60;=" pos="4:35"/>
        <dsgn pos="4:36">
          <node text="c" pos="4:37"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:40">
      <dsgn pos="4:40">
        <node text="a" pos="4:41"/>
      </dsgn>
      <expr pos="4:44" pos1="4:49">
        <dsgn pos="4:44">
          <node text="b" pos="4:45"/>
        </dsgn>
        <op text="&#62;" pos="4:47"/>
        <dsgn pos="4:48">
          <node text="c" pos="4:49"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:52">
      <dsgn pos="4:52">
        <node text="a" pos="4:53"/>
      </dsgn>
      <expr pos="4:56" pos1="4:61">
        <dsgn pos="4:56">
          <node text="b" pos="4:57"/>
        </dsgn>
        <op text="&#60;" pos="4:59"/>
        <dsgn pos="4:60">
          <node text="c" pos="4:61"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:64">
      <dsgn pos="4:64">
        <node text="a" pos="4:65"/>
      </dsgn>
      <expr pos="4:68" pos1="4:73">
        <dsgn pos="4:68">
          <node text="b" pos="4:69"/>
        </dsgn>
        <op text="=" pos="4:71"/>
        <dsgn pos="4:72">
          <node text="c" pos="4:73"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:1">
      <dsgn pos="5:1">
        <node text="a" pos="5:2"/>
      </dsgn>
      <expr pos="5:5" pos1="5:19">
        <dsgn pos="5:5">
          <node text="b" pos="5:6"/>
        </dsgn>
        <op text="in" pos="5:9"/>
        <set pos="5:11">
          <expr pos="5:11" pos1="5:12">
            <number text="1" pos="5:12"/>
          </expr>
          <expr pos="5:14" pos1="5:15">
            <number text="3" pos="5:15"/>
          </expr>
          <range text="." pos="5:17"/>
          <expr pos="5:17" pos1="5:18">
            <number text="5" pos="5:18"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <assignstmt pos="5:22">
      <dsgn pos="5:22">
        <node text="a" pos="5:23"/>
      </dsgn>
      <expr pos="5:26" pos1="5:36">
        <dsgn pos="5:26">
          <node text="b" pos="5:27"/>
        </dsgn>
        <op text="is" pos="5:30"/>
        <dsgn pos="5:31">
          <node text="TList" pos="5:36"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:1">
      <dsgn pos="6:1">
        <node text="a" pos="6:2"/>
      </dsgn>
      <expr pos="6:5" pos1="6:27">
        <op text="not" pos="6:8"/>
        <dsgn pos="6:9">
          <node text="b" pos="6:10"/>
        </dsgn>
        <op text="and" pos="6:14"/>
        <op text="not" pos="6:18"/>
        <op text="(" pos="6:20"/>
        <expr pos="6:20" pos1="6:26">
          <dsgn pos="6:20">
            <node text="c" pos="6:21"/>
          </dsgn>
          <op text="or" pos="6:24"/>
          <dsgn pos="6:25">
            <node text="d" pos="6:26"/>
          </dsgn>
        </expr>
        <op text=")" pos="6:27"/>
      </expr>
    </assignstmt>
    <assignstmt pos="7:1">
      <dsgn pos="7:1">
        <node text="a" pos="7:2"/>
      </dsgn>
      <expr pos="7:5" pos1="7:35">
        <op text="unminus" pos="7:6"/>
        <op text="(" pos="7:7"/>
        <expr pos="7:7" pos1="7:12">
          <dsgn pos="7:7">
            <node text="b" pos="7:8"/>
          </dsgn>
          <op text="+" pos="7:10"/>
          <dsgn pos="7:11">
            <node text="c" pos="7:12"/>
          </dsgn>
        </expr>
        <op text=")" pos="7:13"/>
        <op text="*" pos="7:15"/>
        <op text="(" pos="7:17"/>
        <expr pos="7:17" pos1="7:22">
          <dsgn pos="7:17">
            <node text="d" pos="7:18"/>
          </dsgn>
          <op text="-" pos="7:20"/>
          <dsgn pos="7:21">
            <node text="e" pos="7:22"/>
          </dsgn>
        </expr>
        <op text=")" pos="7:23"/>
        <op text="=" pos="7:25"/>
        <dsgn pos="7:26">
          <node text="f" pos="7:27"/>
        </dsgn>
        <op text="+" pos="7:29"/>
        <dsgn pos="7:30">
          <node text="g" pos="7:31"/>
        </dsgn>
        <op text="*" pos="7:33"/>
        <dsgn pos="7:34">
          <node text="h" pos="7:35"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="8:1">
      <dsgn pos="8:1">
        <node text="m" pos="8:2"/>
      </dsgn>
      <expr pos="8:5" pos1="8:50">
        <dsgn pos="8:5">
          <node text="Form1" pos="8:10"/>
          <node text="Grid" pos="8:15"/>
          <node text="Cells" pos="8:21"/>
          <node text="[" pos="8:22"/>
          <expr pos="8:22" pos1="8:23">
            <number text="1" pos="8:23"/>
          </expr>
          <expr pos="8:25" pos1="8:26">
            <number text="2" pos="8:26"/>
          </expr>
        </dsgn>
        <op text="+" pos="8:29"/>
        <dsgn pos="8:30">
          <node text="Items" pos="8:35"/>
          <node text="[" pos="8:36"/>
          <expr pos="8:36" pos1="8:37">
            <dsgn pos="8:36">
              <node text="i" pos="8:37"/>
            </dsgn>
          </expr>
          <node text="Name" pos="8:43"/>
          <node text="Length" pos="8:50"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="9:1">
      <dsgn pos="9:1">
        <node text="p" pos="9:2"/>
      </dsgn>
      <expr pos="9:5" pos1="9:20">
        <dsgn pos="9:5">
          <addr text="AddressOf" pos="9:14"/>
          <node text="Reset" pos="9:20"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="10:1">
      <dsgn pos="10:1">
        <node text="r" pos="10:2"/>
      </dsgn>
      <expr pos="10:5" pos1="10:34">
        <dsgn pos="10:5">
          <node text="Calc" pos="10:9"/>
        </dsgn>
        <op text="+" pos="10:13"/>
        <dsgn pos="10:14">
          <node text="Max" pos="10:17"/>
          <expr pos="10:18" pos1="10:19">
            <number text="1" pos="10:19"/>
          </expr>
          <expr pos="10:21" pos1="10:27">
            <number text="2.5E-3" pos="10:27"/>
          </expr>
          <expr pos="10:29" pos1="10:33">
            <number text="$FF" pos="10:33"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="11:1">
      <dsgn pos="11:1">
        <node text="s" pos="11:2"/>
      </dsgn>
      <expr pos="11:5" pos1="12:10">
        <string text="'ชื่อ &#34;ทดสอบ&#34; '" pos="11:22"/>
        <op text="strcat" pos="11:24"/>
        <string text="'กขค'" pos="11:36"/>
        <op text="strcat" pos="11:38"/>
        <string text="'ต่อ'" pos="12:10"/>
      </expr>
    </assignstmt>
    <assignstmt pos="13:1">
      <dsgn pos="13:1">
        <node text="v" pos="13:2"/>
      </dsgn>
      <expr pos="13:5" pos1="13:34">
        <dsgn pos="13:17">
          <node text="Get" pos="13:17"/>
          <expr pos="13:17">
            <string text="'Orvani.&#34;Nm&#34;'" pos="13:17"/>
          </expr>
        </dsgn>
        <op text="+" pos="13:20"/>
        <dsgn pos="13:29">
          <node text="Get" pos="13:29"/>
          <expr pos="13:29">
            <string text="'[Page#]'" pos="13:29"/>
          </expr>
        </dsgn>
        <op text="*" pos="13:32"/>
        <number text="2" pos="13:34"/>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
