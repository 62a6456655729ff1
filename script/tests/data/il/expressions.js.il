<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <assignstmt pos="2:1">
      <dsgn pos="2:1">
        <node text="a" pos="2:2"/>
      </dsgn>
      <expr pos="2:5" pos1="2:40">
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
        <op text="div" pos="2:19"/>
        <dsgn pos="2:20">
          <node text="e" pos="2:21"/>
        </dsgn>
        <op text="mod" pos="2:23"/>
        <dsgn pos="2:24">
          <node text="f" pos="2:25"/>
        </dsgn>
        <op text="and" pos="2:28"/>
        <dsgn pos="2:29">
          <node text="g" pos="2:30"/>
        </dsgn>
        <op text="shl" pos="2:33"/>
        <number text="1" pos="2:35"/>
        <op text="shr" pos="2:38"/>
        <number text="2" pos="2:40"/>
      </expr>
    </assignstmt>
    <assignstmt pos="3:1">
      <dsgn pos="3:1">
        <node text="a" pos="3:2"/>
      </dsgn>
      <expr pos="3:5" pos1="3:23">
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
        <op text="or" pos="3:17"/>
        <dsgn pos="3:18">
          <node text="e" pos="3:19"/>
        </dsgn>
        <op text="xor" pos="3:21"/>
        <dsgn pos="3:22">
          <node text="f" pos="3:23"/>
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
    <assignstmt pos="4:13">
      <dsgn pos="4:13">
        <node text="a" pos="4:14"/>
      </dsgn>
      <expr pos="4:17" pos1="4:23">
        <dsgn pos="4:17">
          <node text="b" pos="4:18"/>
        </dsgn>
        <op text="&#60;=" pos="4:21"/>
        <dsgn pos="4:22">
          <node text="c" pos="4:23"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:25">
      <dsgn pos="4:25">
        <node text="a" pos="4:26"/>
      </dsgn>
      <expr pos="4:29" pos1="4:34">
        <dsgn pos="4:29">
          <node text="b" pos="4:30"/>
        </dsgn>
        <op text="&#62;" pos="4:32"/>
        <dsgn pos="4:33">
          <node text="c" pos="4:34"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="4:36">
      <dsgn pos="4:36">
        <node text="a" pos="4:37"/>
      </dsgn>
      <expr pos="4:40" pos1="4:45">
        <dsgn pos="4:40">
          <node text="b" pos="4:41"/>
        </dsgn>
        <op text="&#60;" pos="4:43"/>
        <dsgn pos="4:44">
          <node text="c" pos="4:45"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:1">
      <dsgn pos="5:1">
        <node text="a" pos="5:2"/>
      </dsgn>
      <expr pos="5:5" pos1="5:11">
        <dsgn pos="5:5">
          <node text="b" pos="5:6"/>
        </dsgn>
        <op text="=" pos="5:9"/>
        <dsgn pos="5:10">
          <node text="c" pos="5:11"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:13">
      <dsgn pos="5:13">
        <node text="a" pos="5:14"/>
      </dsgn>
      <expr pos="5:17" pos1="5:23">
        <dsgn pos="5:17">
          <node text="b" pos="5:18"/>
        </dsgn>
        <op text="&#60;&#62;" pos="5:21"/>
        <dsgn pos="5:22">
          <node text="c" pos="5:23"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:25">
      <dsgn pos="5:25">
        <node text="a" pos="5:26"/>
      </dsgn>
      <expr pos="5:29" pos1="5:43">
        <dsgn pos="5:29">
          <node text="b" pos="5:30"/>
        </dsgn>
        <op text="in" pos="5:33"/>
        <set pos="5:35">
          <expr pos="5:35" pos1="5:36">
            <number text="1" pos="5:36"/>
          </expr>
          <expr pos="5:38" pos1="5:39">
            <number text="3" pos="5:39"/>
          </expr>
          <range text="." pos="5:41"/>
          <expr pos="5:41" pos1="5:42">
            <number text="5" pos="5:42"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <assignstmt pos="5:45">
      <dsgn pos="5:45">
        <node text="a" pos="5:46"/>
      </dsgn>
      <expr pos="5:49" pos1="5:59">
        <dsgn pos="5:49">
          <node text="b" pos="5:50"/>
        </dsgn>
        <op text="is" pos="5:53"/>
        <dsgn pos="5:54">
          <node text="TList" pos="5:59"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:1">
      <dsgn pos="6:1">
        <node text="a" pos="6:2"/>
      </dsgn>
      <expr pos="6:5" pos1="6:20">
        <op text="not" pos="6:6"/>
        <dsgn pos="6:6">
          <node text="b" pos="6:7"/>
        </dsgn>
        <op text="and" pos="6:10"/>
        <op text="not" pos="6:12"/>
        <op text="(" pos="6:13"/>
        <expr pos="6:13" pos1="6:19">
          <dsgn pos="6:13">
            <node text="c" pos="6:14"/>
          </dsgn>
          <op text="or" pos="6:17"/>
          <dsgn pos="6:18">
            <node text="d" pos="6:19"/>
          </dsgn>
        </expr>
        <op text=")" pos="6:20"/>
      </expr>
    </assignstmt>
    <assignstmt pos="7:1">
      <dsgn pos="7:1">
        <node text="a" pos="7:2"/>
      </dsgn>
      <expr pos="7:5" pos1="7:36">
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
        <op text="=" pos="7:26"/>
        <dsgn pos="7:27">
          <node text="f" pos="7:28"/>
        </dsgn>
        <op text="+" pos="7:30"/>
        <dsgn pos="7:31">
          <node text="g" pos="7:32"/>
        </dsgn>
        <op text="*" pos="7:34"/>
        <dsgn pos="7:35">
          <node text="h" pos="7:36"/>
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
      <expr pos="9:5" pos1="9:11">
        <dsgn pos="9:5">
          <addr text="&#38;" pos="9:6"/>
          <node text="Reset" pos="9:11"/>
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
      <expr pos="11:5" pos1="11:42">
        <string text="'ชื่อ &#34;ทดสอบ&#34; A&#10;'" pos="11:28"/>
        <op text="+" pos="11:30"/>
        <string text="'กขค'" pos="11:42"/>
      </expr>
    </assignstmt>
    <assignstmt pos="12:1">
      <dsgn pos="12:1">
        <node text="v" pos="12:2"/>
      </dsgn>
      <expr pos="12:5" pos1="12:34">
        <dsgn pos="12:17">
          <node text="Get" pos="12:17"/>
          <expr pos="12:17">
            <string text="'Orvani.&#34;Nm&#34;'" pos="12:17"/>
          </expr>
        </dsgn>
        <op text="+" pos="12:20"/>
        <dsgn pos="12:29">
          <node text="Get" pos="12:29"/>
          <expr pos="12:29">
            <string text="'[Page#]'" pos="12:29"/>
          </expr>
        </dsgn>
        <op text="*" pos="12:32"/>
        <number text="2" pos="12:34"/>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
