<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <assignstmt pos="1:1">
      <dsgn pos="1:1">
        <node text="x" pos="1:2"/>
      </dsgn>
      <expr pos="1:5" pos1="1:6">
        <number text="1" pos="1:6"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:8">
      <dsgn pos="1:8">
        <node text="x" pos="1:9"/>
      </dsgn>
      <modificator text="+" pos="1:11"/>
      <expr pos="1:13" pos1="1:14">
        <number text="2" pos="1:14"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:16">
      <dsgn pos="1:16">
        <node text="x" pos="1:17"/>
      </dsgn>
      <modificator text="-" pos="1:19"/>
      <expr pos="1:21" pos1="1:22">
        <number text="3" pos="1:22"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:24">
      <dsgn pos="1:24">
        <node text="x" pos="1:25"/>
      </dsgn>
      <modificator text="*" pos="1:27"/>
      <expr pos="1:29" pos1="1:30">
        <number text="4" pos="1:30"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:32">
      <dsgn pos="1:32">
        <node text="x" pos="1:33"/>
      </dsgn>
      <modificator text="/" pos="1:35"/>
      <expr pos="1:37" pos1="1:38">
        <number text="5" pos="1:38"/>
      </expr>
    </assignstmt>
    <callstmt pos="2:1">
      <dsgn pos="2:1">
        <node text="x" pos="2:2"/>
      </dsgn>
      <modificator text="+" pos="2:4"/>
    </callstmt>
    <callstmt pos="2:6">
      <dsgn pos="2:6">
        <node text="x" pos="2:7"/>
      </dsgn>
      <modificator text="-" pos="2:9"/>
    </callstmt>
    <ifstmt pos="3:1">
      <expr pos="3:5" pos1="3:10">
        <dsgn pos="3:5">
          <node text="x" pos="3:6"/>
        </dsgn>
        <op text="&#62;" pos="3:8"/>
        <number text="0" pos="3:10"/>
      </expr>
      <thenstmt pos="4:3">
        <ifstmt pos="4:3">
          <expr pos="4:7" pos1="4:8">
            <dsgn pos="4:7">
              <node text="y" pos="4:8"/>
            </dsgn>
          </expr>
          <thenstmt pos="4:10">
            <assignstmt pos="4:10">
              <dsgn pos="4:10">
                <node text="z" pos="4:11"/>
              </dsgn>
              <expr pos="4:14" pos1="4:15">
                <number text="1" pos="4:15"/>
              </expr>
            </assignstmt>
          </thenstmt>
          <elsestmt pos="4:22">
            <assignstmt pos="4:22">
              <dsgn pos="4:22">
                <node text="z" pos="4:23"/>
              </dsgn>
              <expr pos="4:26" pos1="4:27">
                <number text="2" pos="4:27"/>
              </expr>
            </assignstmt>
          </elsestmt>
        </ifstmt>
      </thenstmt>
      <elsestmt pos="5:6">
        <compoundstmt pos="6:3">
          <assignstmt pos="6:3">
            <dsgn pos="6:3">
              <node text="z" pos="6:4"/>
            </dsgn>
            <expr pos="6:7" pos1="6:8">
              <number text="3" pos="6:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="8:1">
      <expr pos="8:9" pos1="8:10">
        <dsgn pos="8:9">
          <node text="x" pos="8:10"/>
        </dsgn>
      </expr>
      <caseselector pos="9:3">
        <set pos="9:8">
          <expr pos="9:8" pos1="9:9">
            <number text="1" pos="9:9"/>
          </expr>
        </set>
        <assignstmt pos="9:11">
          <dsgn pos="9:11">
            <node text="y" pos="9:12"/>
          </dsgn>
          <expr pos="9:15" pos1="9:16">
            <number text="1" pos="9:16"/>
          </expr>
        </assignstmt>
      </caseselector>
      <caseselector pos="10:3">
        <set pos="10:8">
          <expr pos="10:8" pos1="10:9">
            <number text="2" pos="10:9"/>
          </expr>
          <expr pos="10:11" pos1="10:12">
            <number text="4" pos="10:12"/>
          </expr>
          <range text="." pos="10:14"/>
          <expr pos="10:14" pos1="10:15">
            <number text="6" pos="10:15"/>
          </expr>
        </set>
        <compoundstmt pos="10:19">
          <assignstmt pos="10:19">
            <dsgn pos="10:19">
              <node text="y" pos="10:20"/>
            </dsgn>
            <expr pos="10:23" pos1="10:24">
              <number text="2" pos="10:24"/>
            </expr>
          </assignstmt>
          <break pos="10:26"/>
        </compoundstmt>
      </caseselector>
      <assignstmt pos="11:12">
        <dsgn pos="11:12">
          <node text="y" pos="11:13"/>
        </dsgn>
        <expr pos="11:16" pos1="11:17">
          <number text="0" pos="11:17"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="13:1">
      <callstmt pos="13:4">
        <dsgn pos="13:4">
          <node text="x" pos="13:5"/>
        </dsgn>
        <modificator text="-" pos="13:7"/>
      </callstmt>
      <expr pos="13:16" pos1="13:21">
        <dsgn pos="13:16">
          <node text="x" pos="13:17"/>
        </dsgn>
        <op text="&#62;" pos="13:19"/>
        <number text="0" pos="13:21"/>
      </expr>
      <inverse text="" pos="13:21"/>
    </repeatstmt>
    <whilestmt pos="14:1">
      <expr pos="14:8" pos1="14:14">
        <dsgn pos="14:8">
          <node text="x" pos="14:9"/>
        </dsgn>
        <op text="&#60;" pos="14:11"/>
        <number text="10" pos="14:14"/>
      </expr>
      <compoundstmt pos="14:18">
        <callstmt pos="14:18">
          <dsgn pos="14:18">
            <node text="x" pos="14:19"/>
          </dsgn>
          <modificator text="+" pos="14:21"/>
        </callstmt>
        <ifstmt pos="14:23">
          <expr pos="14:27" pos1="14:33">
            <dsgn pos="14:27">
              <node text="x" pos="14:28"/>
            </dsgn>
            <op text="=" pos="14:31"/>
            <number text="5" pos="14:33"/>
          </expr>
          <thenstmt pos="14:35">
            <continue pos="14:35"/>
          </thenstmt>
        </ifstmt>
      </compoundstmt>
    </whilestmt>
    <cppforstmt pos="15:1">
      <var pos="15:10">
        <ident text="i" pos="15:11"/>
        <init pos="15:12">
          <expr pos="15:14" pos1="15:15">
            <number text="0" pos="15:15"/>
          </expr>
        </init>
      </var>
      <expr pos="15:17" pos1="15:23">
        <dsgn pos="15:17">
          <node text="i" pos="15:18"/>
        </dsgn>
        <op text="&#60;" pos="15:20"/>
        <number text="10" pos="15:23"/>
      </expr>
      <callstmt pos="15:25">
        <dsgn pos="15:25">
          <node text="i" pos="15:26"/>
        </dsgn>
        <modificator text="+" pos="15:28"/>
      </callstmt>
      <callstmt pos="15:30">
        <dsgn pos="15:30">
          <node text="Shift" pos="15:35"/>
          <expr pos="15:36" pos1="15:37">
            <dsgn pos="15:36">
              <node text="i" pos="15:37"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </cppforstmt>
    <cppforstmt pos="16:1">
      <empty pos="16:6"/>
      <expr pos="16:8" pos1="16:13">
        <dsgn pos="16:8">
          <node text="x" pos="16:9"/>
        </dsgn>
        <op text="&#60;" pos="16:11"/>
        <number text="3" pos="16:13"/>
      </expr>
      <empty pos="16:15"/>
      <callstmt pos="16:17">
        <dsgn pos="16:17">
          <node text="x" pos="16:18"/>
        </dsgn>
        <modificator text="+" pos="16:20"/>
      </callstmt>
    </cppforstmt>
    <trystmt pos="17:1">
      <compoundstmt pos="18:3">
        <assignstmt pos="18:3">
          <dsgn pos="18:3">
            <node text="list" pos="18:7"/>
          </dsgn>
          <expr pos="18:10" pos1="18:25">
            <new pos="18:10">
              <dsgn pos="18:14">
                <node text="TStringList" pos="18:25"/>
              </dsgn>
            </new>
          </expr>
        </assignstmt>
        <delete pos="19:3">
          <dsgn pos="19:10">
            <node text="list" pos="19:14"/>
          </dsgn>
        </delete>
      </compoundstmt>
      <exceptstmt pos="20:10">
        <compoundstmt pos="21:3">
          <assignstmt pos="21:3">
            <dsgn pos="21:3">
              <node text="x" pos="21:4"/>
            </dsgn>
            <expr pos="21:7" pos1="21:8">
              <number text="0" pos="21:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <trystmt pos="23:1">
      <assignstmt pos="23:5">
        <dsgn pos="23:5">
          <node text="x" pos="23:6"/>
        </dsgn>
        <expr pos="23:9" pos1="23:10">
          <number text="1" pos="23:10"/>
        </expr>
      </assignstmt>
      <finallystmt pos="23:20">
        <assignstmt pos="23:20">
          <dsgn pos="23:20">
            <node text="x" pos="23:21"/>
          </dsgn>
          <expr pos="23:24" pos1="23:25">
            <number text="0" pos="23:25"/>
          </expr>
        </assignstmt>
      </finallystmt>
    </trystmt>
    <with pos="24:1">
      <dsgn pos="24:7">
        <node text="Form1" pos="24:12"/>
        <node text="Grid" pos="24:17"/>
      </dsgn>
      <compoundstmt pos="24:21">
        <assignstmt pos="24:21">
          <dsgn pos="24:21">
            <node text="Caption" pos="24:28"/>
          </dsgn>
          <expr pos="24:31" pos1="24:34">
            <string text="'x'" pos="24:34"/>
          </expr>
        </assignstmt>
        <callstmt pos="24:36">
          <dsgn pos="24:36">
            <node text="Refresh" pos="24:43"/>
          </dsgn>
        </callstmt>
      </compoundstmt>
    </with>
    <function pos="25:1">
      <name text="F" pos="25:11"/>
      <parameters pos="25:11"/>
      <compoundstmt pos="25:16">
        <return pos="25:16"/>
      </compoundstmt>
    </function>
  </compoundstmt>
  <types/>
</program>
