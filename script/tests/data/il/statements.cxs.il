<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <assignstmt pos="2:3">
      <dsgn pos="2:3">
        <node text="x" pos="2:4"/>
      </dsgn>
      <expr pos="2:7" pos1="2:8">
        <number text="1" pos="2:8"/>
      </expr>
    </assignstmt>
    <assignstmt pos="2:10">
      <dsgn pos="2:10">
        <node text="x" pos="2:11"/>
      </dsgn>
      <modificator text="+" pos="2:13"/>
      <expr pos="2:15" pos1="2:16">
        <number text="2" pos="2:16"/>
      </expr>
    </assignstmt>
    <assignstmt pos="2:18">
      <dsgn pos="2:18">
        <node text="x" pos="2:19"/>
      </dsgn>
      <modificator text="-" pos="2:21"/>
      <expr pos="2:23" pos1="2:24">
        <number text="3" pos="2:24"/>
      </expr>
    </assignstmt>
    <assignstmt pos="2:26">
      <dsgn pos="2:26">
        <node text="x" pos="2:27"/>
      </dsgn>
      <modificator text="*" pos="2:29"/>
      <expr pos="2:31" pos1="2:32">
        <number text="4" pos="2:32"/>
      </expr>
    </assignstmt>
    <assignstmt pos="2:34">
      <dsgn pos="2:34">
        <node text="x" pos="2:35"/>
      </dsgn>
      <modificator text="/" pos="2:37"/>
      <expr pos="2:39" pos1="2:40">
        <number text="5" pos="2:40"/>
      </expr>
    </assignstmt>
    <callstmt pos="3:3">
      <dsgn pos="3:3">
        <node text="x" pos="3:4"/>
      </dsgn>
      <modificator text="+" pos="3:6"/>
    </callstmt>
    <callstmt pos="3:8">
      <dsgn pos="3:8">
        <node text="x" pos="3:9"/>
      </dsgn>
      <modificator text="-" pos="3:11"/>
    </callstmt>
    <var pos="4:3">
      <type text="int" pos="4:6"/>
      <ident text="k" pos="4:8"/>
      <init pos="4:9">
        <expr pos="4:11" pos1="4:12">
          <number text="0" pos="4:12"/>
        </expr>
      </init>
      <ident text="n" pos="4:15"/>
    </var>
    <empty pos="5:3"/>
    <ifstmt pos="6:3">
      <expr pos="6:7" pos1="6:12">
        <dsgn pos="6:7">
          <node text="x" pos="6:8"/>
        </dsgn>
        <op text="&#62;" pos="6:10"/>
        <number text="0" pos="6:12"/>
      </expr>
      <thenstmt pos="7:5">
        <ifstmt pos="7:5">
          <expr pos="7:9" pos1="7:10">
            <dsgn pos="7:9">
              <node text="y" pos="7:10"/>
            </dsgn>
          </expr>
          <thenstmt pos="7:12">
            <assignstmt pos="7:12">
              <dsgn pos="7:12">
                <node text="z" pos="7:13"/>
              </dsgn>
              <expr pos="7:16" pos1="7:17">
                <number text="1" pos="7:17"/>
              </expr>
            </assignstmt>
          </thenstmt>
          <elsestmt pos="7:24">
            <assignstmt pos="7:24">
              <dsgn pos="7:24">
                <node text="z" pos="7:25"/>
              </dsgn>
              <expr pos="7:28" pos1="7:29">
                <number text="2" pos="7:29"/>
              </expr>
            </assignstmt>
          </elsestmt>
        </ifstmt>
      </thenstmt>
      <elsestmt pos="8:8">
        <compoundstmt pos="8:8">
          <assignstmt pos="9:5">
            <dsgn pos="9:5">
              <node text="z" pos="9:6"/>
            </dsgn>
            <expr pos="9:9" pos1="9:10">
              <number text="3" pos="9:10"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="11:3">
      <expr pos="11:11" pos1="11:12">
        <dsgn pos="11:11">
          <node text="x" pos="11:12"/>
        </dsgn>
      </expr>
      <caseselector pos="12:5">
        <set pos="12:10">
          <expr pos="12:10" pos1="12:11">
            <number text="1" pos="12:11"/>
          </expr>
        </set>
        <assignstmt pos="12:13">
          <dsgn pos="12:13">
            <node text="y" pos="12:14"/>
          </dsgn>
          <expr pos="12:17" pos1="12:18">
            <number text="1" pos="12:18"/>
          </expr>
        </assignstmt>
      </caseselector>
      <caseselector pos="13:5">
        <set pos="13:10">
          <expr pos="13:10" pos1="13:11">
            <number text="2" pos="13:11"/>
          </expr>
          <expr pos="13:13" pos1="13:14">
            <number text="4" pos="13:14"/>
          </expr>
          <range text="." pos="13:16"/>
          <expr pos="13:16" pos1="13:17">
            <number text="6" pos="13:17"/>
          </expr>
        </set>
        <compoundstmt pos="13:19">
          <assignstmt pos="13:21">
            <dsgn pos="13:21">
              <node text="y" pos="13:22"/>
            </dsgn>
            <expr pos="13:25" pos1="13:26">
              <number text="2" pos="13:26"/>
            </expr>
          </assignstmt>
          <break pos="13:28"/>
        </compoundstmt>
      </caseselector>
      <assignstmt pos="14:14">
        <dsgn pos="14:14">
          <node text="y" pos="14:15"/>
        </dsgn>
        <expr pos="14:18" pos1="14:19">
          <number text="0" pos="14:19"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="16:3">
      <callstmt pos="16:6">
        <dsgn pos="16:6">
          <node text="x" pos="16:7"/>
        </dsgn>
        <modificator text="-" pos="16:9"/>
      </callstmt>
      <expr pos="16:18" pos1="16:23">
        <dsgn pos="16:18">
          <node text="x" pos="16:19"/>
        </dsgn>
        <op text="&#62;" pos="16:21"/>
        <number text="0" pos="16:23"/>
      </expr>
      <inverse text="" pos="16:23"/>
    </repeatstmt>
    <whilestmt pos="17:3">
      <expr pos="17:10" pos1="17:16">
        <dsgn pos="17:10">
          <node text="x" pos="17:11"/>
        </dsgn>
        <op text="&#60;" pos="17:13"/>
        <number text="10" pos="17:16"/>
      </expr>
      <compoundstmt pos="17:18">
        <callstmt pos="17:20">
          <dsgn pos="17:20">
            <node text="x" pos="17:21"/>
          </dsgn>
          <modificator text="+" pos="17:23"/>
        </callstmt>
        <ifstmt pos="17:25">
          <expr pos="17:29" pos1="17:35">
            <dsgn pos="17:29">
              <node text="x" pos="17:30"/>
            </dsgn>
            <op text="=" pos="17:33"/>
            <number text="5" pos="17:35"/>
          </expr>
          <thenstmt pos="17:37">
            <continue pos="17:37"/>
          </thenstmt>
        </ifstmt>
      </compoundstmt>
    </whilestmt>
    <cppforstmt pos="18:3">
      <compoundstmt pos="18:8">
        <assignstmt pos="18:8">
          <dsgn pos="18:8">
            <node text="i" pos="18:9"/>
          </dsgn>
          <expr pos="18:12" pos1="18:13">
            <number text="0" pos="18:13"/>
          </expr>
        </assignstmt>
        <assignstmt pos="18:15">
          <dsgn pos="18:15">
            <node text="j" pos="18:16"/>
          </dsgn>
          <expr pos="18:19" pos1="18:21">
            <number text="10" pos="18:21"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="18:23" pos1="18:28">
        <dsgn pos="18:23">
          <node text="i" pos="18:24"/>
        </dsgn>
        <op text="&#60;" pos="18:26"/>
        <dsgn pos="18:27">
          <node text="j" pos="18:28"/>
        </dsgn>
      </expr>
      <compoundstmt pos="18:30">
        <callstmt pos="18:30">
          <dsgn pos="18:30">
            <node text="i" pos="18:31"/>
          </dsgn>
          <modificator text="+" pos="18:33"/>
        </callstmt>
        <callstmt pos="18:35">
          <dsgn pos="18:35">
            <node text="j" pos="18:36"/>
          </dsgn>
          <modificator text="-" pos="18:38"/>
        </callstmt>
      </compoundstmt>
      <callstmt pos="18:40">
        <dsgn pos="18:40">
          <node text="Shift" pos="18:45"/>
          <expr pos="18:46" pos1="18:47">
            <dsgn pos="18:46">
              <node text="i" pos="18:47"/>
            </dsgn>
          </expr>
          <expr pos="18:49" pos1="18:50">
            <dsgn pos="18:49">
              <node text="j" pos="18:50"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </cppforstmt>
    <cppforstmt pos="19:3">
      <compoundstmt pos="19:8">
        <empty pos="19:8"/>
      </compoundstmt>
      <expr pos="19:10" pos1="19:15">
        <dsgn pos="19:10">
          <node text="x" pos="19:11"/>
        </dsgn>
        <op text="&#60;" pos="19:13"/>
        <number text="3" pos="19:15"/>
      </expr>
      <compoundstmt pos="19:17">
        <empty pos="19:17"/>
      </compoundstmt>
      <callstmt pos="19:19">
        <dsgn pos="19:19">
          <node text="x" pos="19:20"/>
        </dsgn>
        <modificator text="+" pos="19:22"/>
      </callstmt>
    </cppforstmt>
    <trystmt pos="20:3">
      <compoundstmt pos="20:7">
        <assignstmt pos="21:5">
          <dsgn pos="21:5">
            <node text="list" pos="21:9"/>
          </dsgn>
          <expr pos="21:12" pos1="21:27">
            <new pos="21:12">
              <dsgn pos="21:16">
                <node text="TStringList" pos="21:27"/>
              </dsgn>
            </new>
          </expr>
        </assignstmt>
        <delete pos="22:5">
          <dsgn pos="22:12">
            <node text="list" pos="22:16"/>
          </dsgn>
        </delete>
      </compoundstmt>
      <exceptstmt pos="23:12">
        <compoundstmt pos="23:12">
          <exit pos="24:5"/>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <trystmt pos="26:3">
      <compoundstmt pos="26:7">
        <assignstmt pos="26:9">
          <dsgn pos="26:9">
            <node text="x" pos="26:10"/>
          </dsgn>
          <expr pos="26:13" pos1="26:14">
            <number text="1" pos="26:14"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <finallystmt pos="26:26">
        <compoundstmt pos="26:26">
          <assignstmt pos="26:28">
            <dsgn pos="26:28">
              <node text="x" pos="26:29"/>
            </dsgn>
            <expr pos="26:32" pos1="26:33">
              <number text="0" pos="26:33"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </finallystmt>
    </trystmt>
    <return pos="27:3"/>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
