<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <assignstmt pos="3:3">
      <dsgn pos="3:3">
        <node text="a" pos="3:4"/>
      </dsgn>
      <expr pos="3:7" pos1="3:42">
        <op text="unminus" pos="3:8"/>
        <dsgn pos="3:8">
          <node text="b" pos="3:9"/>
        </dsgn>
        <op text="*" pos="3:11"/>
        <dsgn pos="3:12">
          <node text="c" pos="3:13"/>
        </dsgn>
        <op text="/" pos="3:15"/>
        <dsgn pos="3:16">
          <node text="d" pos="3:17"/>
        </dsgn>
        <op text="div" pos="3:21"/>
        <dsgn pos="3:22">
          <node text="e" pos="3:23"/>
        </dsgn>
        <op text="mod" pos="3:25"/>
        <dsgn pos="3:26">
          <node text="f" pos="3:27"/>
        </dsgn>
        <op text="and" pos="3:30"/>
        <dsgn pos="3:31">
          <node text="g" pos="3:32"/>
        </dsgn>
        <op text="shl" pos="3:35"/>
        <number text="1" pos="3:37"/>
        <op text="shr" pos="3:40"/>
        <number text="2" pos="3:42"/>
      </expr>
    </assignstmt>
    <assignstmt pos="4:3">
      <dsgn pos="4:3">
        <node text="a" pos="4:4"/>
      </dsgn>
      <expr pos="4:7" pos1="4:25">
        <dsgn pos="4:7">
          <node text="b" pos="4:8"/>
        </dsgn>
        <op text="+" pos="4:10"/>
        <dsgn pos="4:11">
          <node text="c" pos="4:12"/>
        </dsgn>
        <op text="-" pos="4:14"/>
        <dsgn pos="4:15">
          <node text="d" pos="4:16"/>
        </dsgn>
        <op text="or" pos="4:19"/>
        <dsgn pos="4:20">
          <node text="e" pos="4:21"/>
        </dsgn>
        <op text="xor" pos="4:23"/>
        <dsgn pos="4:24">
          <node text="f" pos="4:25"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:3">
      <dsgn pos="5:3">
        <node text="a" pos="5:4"/>
      </dsgn>
      <expr pos="5:7" pos1="5:13">
        <dsgn pos="5:7">
          <node text="b" pos="5:8"/>
        </dsgn>
        <op text="&#62;=" pos="5:11"/>
        <dsgn pos="5:12">
          <node text="c" pos="5:13"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:15">
      <dsgn pos="5:15">
        <node text="a" pos="5:16"/>
      </dsgn>
      <expr pos="5:19" pos1="5:25">
        <dsgn pos="5:19">
          <node text="b" pos="5:20"/>
        </dsgn>
        <op text="&#60;=" pos="5:23"/>
        <dsgn pos="5:24">
          <node text="c" pos="5:25"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:27">
      <dsgn pos="5:27">
        <node text="a" pos="5:28"/>
      </dsgn>
      <expr pos="5:31" pos1="5:36">
        <dsgn pos="5:31">
          <node text="b" pos="5:32"/>
        </dsgn>
        <op text="&#62;" pos="5:34"/>
        <dsgn pos="5:35">
          <node text="c" pos="5:36"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:38">
      <dsgn pos="5:38">
        <node text="a" pos="5:39"/>
      </dsgn>
      <expr pos="5:42" pos1="5:47">
        <dsgn pos="5:42">
          <node text="b" pos="5:43"/>
        </dsgn>
        <op text="&#60;" pos="5:45"/>
        <dsgn pos="5:46">
          <node text="c" pos="5:47"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:3">
      <dsgn pos="6:3">
        <node text="a" pos="6:4"/>
      </dsgn>
      <expr pos="6:7" pos1="6:13">
        <dsgn pos="6:7">
          <node text="b" pos="6:8"/>
        </dsgn>
        <op text="=" pos="6:11"/>
        <dsgn pos="6:12">
          <node text="c" pos="6:13"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:15">
      <dsgn pos="6:15">
        <node text="a" pos="6:16"/>
      </dsgn>
      <expr pos="6:19" pos1="6:25">
        <dsgn pos="6:19">
          <node text="b" pos="6:20"/>
        </dsgn>
        <op text="&#60;&#62;" pos="6:23"/>
        <dsgn pos="6:24">
          <node text="c" pos="6:25"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:27">
      <dsgn pos="6:27">
        <node text="a" pos="6:28"/>
      </dsgn>
      <expr pos="6:31" pos1="6:45">
        <dsgn pos="6:31">
          <node text="b" pos="6:32"/>
        </dsgn>
        <op text="in" pos="6:35"/>
        <set pos="6:37">
          <expr pos="6:37" pos1="6:38">
            <number text="1" pos="6:38"/>
          </expr>
          <expr pos="6:40" pos1="6:41">
            <number text="3" pos="6:41"/>
          </expr>
          <range text="." pos="6:43"/>
          <expr pos="6:43" pos1="6:44">
            <number text="5" pos="6:44"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <assignstmt pos="6:47">
      <dsgn pos="6:47">
        <node text="a" pos="6:48"/>
      </dsgn>
      <expr pos="6:51" pos1="6:61">
        <dsgn pos="6:51">
          <node text="b" pos="6:52"/>
        </dsgn>
        <op text="is" pos="6:55"/>
        <dsgn pos="6:56">
          <node text="TList" pos="6:61"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="7:3">
      <dsgn pos="7:3">
        <node text="a" pos="7:4"/>
      </dsgn>
      <expr pos="7:7" pos1="7:22">
        <op text="not" pos="7:8"/>
        <dsgn pos="7:8">
          <node text="b" pos="7:9"/>
        </dsgn>
        <op text="and" pos="7:12"/>
        <op text="not" pos="7:14"/>
        <op text="(" pos="7:15"/>
        <expr pos="7:15" pos1="7:21">
          <dsgn pos="7:15">
            <node text="c" pos="7:16"/>
          </dsgn>
          <op text="or" pos="7:19"/>
          <dsgn pos="7:20">
            <node text="d" pos="7:21"/>
          </dsgn>
        </expr>
        <op text=")" pos="7:22"/>
      </expr>
    </assignstmt>
    <assignstmt pos="8:3">
      <dsgn pos="8:3">
        <node text="a" pos="8:4"/>
      </dsgn>
      <expr pos="8:7" pos1="8:38">
        <op text="unminus" pos="8:8"/>
        <op text="(" pos="8:9"/>
        <expr pos="8:9" pos1="8:14">
          <dsgn pos="8:9">
            <node text="b" pos="8:10"/>
          </dsgn>
          <op text="+" pos="8:12"/>
          <dsgn pos="8:13">
            <node text="c" pos="8:14"/>
          </dsgn>
        </expr>
        <op text=")" pos="8:15"/>
        <op text="*" pos="8:17"/>
        <op text="(" pos="8:19"/>
        <expr pos="8:19" pos1="8:24">
          <dsgn pos="8:19">
            <node text="d" pos="8:20"/>
          </dsgn>
          <op text="-" pos="8:22"/>
          <dsgn pos="8:23">
            <node text="e" pos="8:24"/>
          </dsgn>
        </expr>
        <op text=")" pos="8:25"/>
        <op text="=" pos="8:28"/>
        <dsgn pos="8:29">
          <node text="f" pos="8:30"/>
        </dsgn>
        <op text="+" pos="8:32"/>
        <dsgn pos="8:33">
          <node text="g" pos="8:34"/>
        </dsgn>
        <op text="*" pos="8:36"/>
        <dsgn pos="8:37">
          <node text="h" pos="8:38"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="9:3">
      <dsgn pos="9:3">
        <node text="m" pos="9:4"/>
      </dsgn>
      <expr pos="9:7" pos1="9:62">
        <dsgn pos="9:7">
          <node text="Form1" pos="9:12"/>
          <node text="Grid" pos="9:17"/>
          <node text="Cells" pos="9:23"/>
          <node text="[" pos="9:24"/>
          <expr pos="9:24" pos1="9:25">
            <number text="1" pos="9:25"/>
          </expr>
          <expr pos="9:27" pos1="9:28">
            <number text="2" pos="9:28"/>
          </expr>
        </dsgn>
        <op text="+" pos="9:31"/>
        <dsgn pos="9:32">
          <node text="t" pos="9:33"/>
          <node text="[" pos="9:34"/>
          <expr pos="9:34" pos1="9:35">
            <number text="1" pos="9:35"/>
          </expr>
          <expr pos="9:37" pos1="9:38">
            <number text="2" pos="9:38"/>
          </expr>
        </dsgn>
        <op text="+" pos="9:41"/>
        <dsgn pos="9:42">
          <node text="Items" pos="9:47"/>
          <node text="[" pos="9:48"/>
          <expr pos="9:48" pos1="9:49">
            <dsgn pos="9:48">
              <node text="i" pos="9:49"/>
            </dsgn>
          </expr>
          <node text="Name" pos="9:55"/>
          <node text="Length" pos="9:62"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="10:3">
      <dsgn pos="10:3">
        <node text="p" pos="10:4"/>
      </dsgn>
      <expr pos="10:7" pos1="10:13">
        <dsgn pos="10:7">
          <addr text="&#38;" pos="10:8"/>
          <node text="Reset" pos="10:13"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="11:3">
      <dsgn pos="11:3">
        <node text="r" pos="11:4"/>
      </dsgn>
      <expr pos="11:7" pos1="11:36">
        <dsgn pos="11:7">
          <node text="Calc" pos="11:11"/>
        </dsgn>
        <op text="+" pos="11:15"/>
        <dsgn pos="11:16">
          <node text="Max" pos="11:19"/>
          <expr pos="11:20" pos1="11:21">
            <number text="1" pos="11:21"/>
          </expr>
          <expr pos="11:23" pos1="11:29">
            <number text="2.5E-3" pos="11:29"/>
          </expr>
          <expr pos="11:31" pos1="11:35">
            <number text="$FF" pos="11:35"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="12:3">
      <dsgn pos="12:3">
        <node text="s" pos="12:4"/>
      </dsgn>
      <expr pos="12:7" pos1="12:43">
        <string text="'ชื่อ &#34;ทดสอบ&#34;A&#10;'" pos="12:29"/>
        <op text="+" pos="12:31"/>
        <string text="'กขค'" pos="12:43"/>
      </expr>
    </assignstmt>
    <assignstmt pos="13:3">
      <dsgn pos="13:3">
        <node text="v" pos="13:4"/>
      </dsgn>
      <expr pos="13:7" pos1="13:36">
        <dsgn pos="13:19">
          <node text="Get" pos="13:19"/>
          <expr pos="13:19">
            <string text="'Orvani.&#34;Nm&#34;'" pos="13:19"/>
          </expr>
        </dsgn>
        <op text="+" pos="13:22"/>
        <dsgn pos="13:31">
          <node text="Get" pos="13:31"/>
          <expr pos="13:31">
            <string text="'[Page#]'" pos="13:31"/>
          </expr>
        </dsgn>
        <op text="*" pos="13:34"/>
        <number text="2" pos="13:36"/>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
