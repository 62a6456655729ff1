<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <assignstmt pos="3:3">
      <dsgn pos="3:3">
        <node text="a" pos="3:4"/>
      </dsgn>
      <expr pos="3:8" pos1="3:48">
        <op text="unminus" pos="3:9"/>
        <dsgn pos="3:9">
          <node text="b" pos="3:10"/>
        </dsgn>
        <op text="*" pos="3:12"/>
        <dsgn pos="3:13">
          <node text="c" pos="3:14"/>
        </dsgn>
        <op text="/" pos="3:16"/>
        <dsgn pos="3:17">
          <node text="d" pos="3:18"/>
        </dsgn>
        <op text="div" pos="3:22"/>
        <dsgn pos="3:23">
          <node text="e" pos="3:24"/>
        </dsgn>
        <op text="mod" pos="3:28"/>
        <dsgn pos="3:29">
          <node text="f" pos="3:30"/>
        </dsgn>
        <op text="and" pos="3:34"/>
        <dsgn pos="3:35">
          <node text="g" pos="3:36"/>
        </dsgn>
        <op text="shl" pos="3:40"/>
        <number text="1" pos="3:42"/>
        <op text="shr" pos="3:46"/>
        <number text="2" pos="3:48"/>
      </expr>
    </assignstmt>
    <assignstmt pos="4:3">
      <dsgn pos="4:3">
        <node text="a" pos="4:4"/>
      </dsgn>
      <expr pos="4:8" pos1="4:28">
        <dsgn pos="4:8">
          <node text="b" pos="4:9"/>
        </dsgn>
        <op text="+" pos="4:11"/>
        <dsgn pos="4:12">
          <node text="c" pos="4:13"/>
        </dsgn>
        <op text="-" pos="4:15"/>
        <dsgn pos="4:16">
          <node text="d" pos="4:17"/>
        </dsgn>
        <op text="or" pos="4:20"/>
        <dsgn pos="4:21">
          <node text="e" pos="4:22"/>
        </dsgn>
        <op text="xor" pos="4:26"/>
        <dsgn pos="4:27">
          <node text="f" pos="4:28"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:3">
      <dsgn pos="5:3">
        <node text="a" pos="5:4"/>
      </dsgn>
      <expr pos="5:8" pos1="5:14">
        <dsgn pos="5:8">
          <node text="b" pos="5:9"/>
        </dsgn>
        <op text="&#62;=" pos="5:12"/>
        <dsgn pos="5:13">
          <node text="c" pos="5:14"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:16">
      <dsgn pos="5:16">
        <node text="a" pos="5:17"/>
      </dsgn>
      <expr pos="5:21" pos1="5:27">
        <dsgn pos="5:21">
          <node text="b" pos="5:22"/>
        </dsgn>
        <op text="&#60;&#62;" pos="5:25"/>
        <dsgn pos="5:26">
          <node text="c" pos="5:27"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:29">
      <dsgn pos="5:29">
        <node text="a" pos="5:30"/>
      </dsgn>
      <expr pos="5:34" pos1="5:40">
        <dsgn pos="5:34">
          <node text="b" pos="5:35"/>
        </dsgn>
        <op text="&#60;=" pos="5:38"/>
        <dsgn pos="5:39">
          <node text="c" pos="5:40"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:42">
      <dsgn pos="5:42">
        <node text="a" pos="5:43"/>
      </dsgn>
      <expr pos="5:47" pos1="5:52">
        <dsgn pos="5:47">
          <node text="b" pos="5:48"/>
        </dsgn>
        <op text="&#62;" pos="5:50"/>
        <dsgn pos="5:51">
          <node text="c" pos="5:52"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:54">
      <dsgn pos="5:54">
        <node text="a" pos="5:55"/>
      </dsgn>
      <expr pos="5:59" pos1="5:64">
        <dsgn pos="5:59">
          <node text="b" pos="5:60"/>
        </dsgn>
        <op text="&#60;" pos="5:62"/>
        <dsgn pos="5:63">
          <node text="c" pos="5:64"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="5:66">
      <dsgn pos="5:66">
        <node text="a" pos="5:67"/>
      </dsgn>
      <expr pos="5:71" pos1="5:76">
        <dsgn pos="5:71">
          <node text="b" pos="5:72"/>
        </dsgn>
        <op text="=" pos="5:74"/>
        <dsgn pos="5:75">
          <node text="c" pos="5:76"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="6:3">
      <dsgn pos="6:3">
        <node text="a" pos="6:4"/>
      </dsgn>
      <expr pos="6:8" pos1="6:22">
        <dsgn pos="6:8">
          <node text="b" pos="6:9"/>
        </dsgn>
        <op text="in" pos="6:12"/>
        <set pos="6:14">
          <expr pos="6:14" pos1="6:15">
            <number text="1" pos="6:15"/>
          </expr>
          <expr pos="6:17" pos1="6:18">
            <number text="3" pos="6:18"/>
          </expr>
          <range text="." pos="6:19"/>
          <expr pos="6:20" pos1="6:21">
            <number text="5" pos="6:21"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <assignstmt pos="6:24">
      <dsgn pos="6:24">
        <node text="a" pos="6:25"/>
      </dsgn>
      <expr pos="6:29" pos1="6:39">
        <dsgn pos="6:29">
          <node text="b" pos="6:30"/>
        </dsgn>
        <op text="is" pos="6:33"/>
        <dsgn pos="6:34">
          <node text="TList" pos="6:39"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="7:3">
      <dsgn pos="7:3">
        <node text="a" pos="7:4"/>
      </dsgn>
      <expr pos="7:8" pos1="7:30">
        <op text="not" pos="7:11"/>
        <dsgn pos="7:12">
          <node text="b" pos="7:13"/>
        </dsgn>
        <op text="and" pos="7:17"/>
        <op text="not" pos="7:21"/>
        <op text="(" pos="7:23"/>
        <expr pos="7:23" pos1="7:29">
          <dsgn pos="7:23">
            <node text="c" pos="7:24"/>
          </dsgn>
          <op text="or" pos="7:27"/>
          <dsgn pos="7:28">
            <node text="d" pos="7:29"/>
          </dsgn>
        </expr>
        <op text=")" pos="7:30"/>
      </expr>
    </assignstmt>
    <assignstmt pos="8:3">
      <dsgn pos="8:3">
        <node text="a" pos="8:4"/>
      </dsgn>
      <expr pos="8:8" pos1="8:38">
        <op text="unminus" pos="8:9"/>
        <op text="(" pos="8:10"/>
        <expr pos="8:10" pos1="8:15">
          <dsgn pos="8:10">
            <node text="b" pos="8:11"/>
          </dsgn>
          <op text="+" pos="8:13"/>
          <dsgn pos="8:14">
            <node text="c" pos="8:15"/>
          </dsgn>
        </expr>
        <op text=")" pos="8:16"/>
        <op text="*" pos="8:18"/>
        <op text="(" pos="8:20"/>
        <expr pos="8:20" pos1="8:25">
          <dsgn pos="8:20">
            <node text="d" pos="8:21"/>
          </dsgn>
          <op text="-" pos="8:23"/>
          <dsgn pos="8:24">
            <node text="e" pos="8:25"/>
          </dsgn>
        </expr>
        <op text=")" pos="8:26"/>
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
      <expr pos="9:8" pos1="9:63">
        <dsgn pos="9:8">
          <node text="Form1" pos="9:13"/>
          <node text="Grid" pos="9:18"/>
          <node text="Cells" pos="9:24"/>
          <node text="[" pos="9:25"/>
          <expr pos="9:25" pos1="9:26">
            <number text="1" pos="9:26"/>
          </expr>
          <expr pos="9:28" pos1="9:29">
            <number text="2" pos="9:29"/>
          </expr>
        </dsgn>
        <op text="+" pos="9:32"/>
        <dsgn pos="9:33">
          <node text="t" pos="9:34"/>
          <node text="[" pos="9:35"/>
          <expr pos="9:35" pos1="9:36">
            <number text="1" pos="9:36"/>
          </expr>
          <node text="[" pos="9:38"/>
          <expr pos="9:38" pos1="9:39">
            <number text="2" pos="9:39"/>
          </expr>
        </dsgn>
        <op text="+" pos="9:42"/>
        <dsgn pos="9:43">
          <node text="Items" pos="9:48"/>
          <node text="[" pos="9:49"/>
          <expr pos="9:49" pos1="9:50">
            <dsgn pos="9:49">
              <node text="i" pos="9:50"/>
            </dsgn>
          </expr>
          <node text="Name" pos="9:56"/>
          <node text="Length" pos="9:63"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="10:3">
      <dsgn pos="10:3">
        <node text="p" pos="10:4"/>
      </dsgn>
      <expr pos="10:8" pos1="10:14">
        <dsgn pos="10:8">
          <addr text="@" pos="10:9"/>
          <node text="Reset" pos="10:14"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="11:3">
      <dsgn pos="11:3">
        <node text="r" pos="11:4"/>
      </dsgn>
      <expr pos="11:8" pos1="11:36">
        <dsgn pos="11:8">
          <node text="Calc" pos="11:12"/>
        </dsgn>
        <op text="+" pos="11:16"/>
        <dsgn pos="11:17">
          <node text="Max" pos="11:20"/>
          <expr pos="11:21" pos1="11:22">
            <number text="1" pos="11:22"/>
          </expr>
          <expr pos="11:24" pos1="11:30">
            <number text="2.5E-3" pos="11:30"/>
          </expr>
          <expr pos="11:32" pos1="11:35">
            <number text="$FF" pos="11:35"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="12:3">
      <dsgn pos="12:3">
        <node text="s" pos="12:4"/>
      </dsgn>
      <expr pos="12:8" pos1="12:47">
        <string text="'ชื่อ 'ทดสอบ' 	กขค'" pos="12:38"/>
        <op text="+" pos="12:40"/>
        <string text="'&#13;&#10;'" pos="12:47"/>
      </expr>
    </assignstmt>
    <assignstmt pos="13:3">
      <dsgn pos="13:3">
        <node text="v" pos="13:4"/>
      </dsgn>
      <expr pos="13:8" pos1="13:37">
        <dsgn pos="13:20">
          <node text="Get" pos="13:20"/>
          <expr pos="13:20">
            <string text="'Orvani.&#34;Nm&#34;'" pos="13:20"/>
          </expr>
        </dsgn>
        <op text="+" pos="13:23"/>
        <dsgn pos="13:32">
          <node text="Get" pos="13:32"/>
          <expr pos="13:32">
            <string text="'[Page#]'" pos="13:32"/>
          </expr>
        </dsgn>
        <op text="*" pos="13:35"/>
        <number text="2" pos="13:37"/>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
