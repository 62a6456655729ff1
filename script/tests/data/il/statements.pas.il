<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <ifstmt pos="3:3">
      <expr pos="3:6" pos1="3:26">
        <op text="(" pos="3:7"/>
        <expr pos="3:7" pos1="3:12">
          <dsgn pos="3:7">
            <node text="i" pos="3:8"/>
          </dsgn>
          <op text="&#62;" pos="3:10"/>
          <number text="0" pos="3:12"/>
        </expr>
        <op text=")" pos="3:13"/>
        <op text="and" pos="3:17"/>
        <op text="not" pos="3:21"/>
        <dsgn pos="3:22">
          <node text="Done" pos="3:26"/>
        </dsgn>
      </expr>
      <thenstmt pos="4:5">
        <assignstmt pos="4:5">
          <dsgn pos="4:5">
            <node text="x" pos="4:6"/>
          </dsgn>
          <expr pos="4:10" pos1="4:26">
            <op text="unminus" pos="4:11"/>
            <dsgn pos="4:11">
              <node text="i" pos="4:12"/>
            </dsgn>
            <op text="+" pos="4:14"/>
            <number text="1" pos="4:16"/>
            <op text="*" pos="4:18"/>
            <number text="2" pos="4:20"/>
            <op text="div" pos="4:24"/>
            <number text="3" pos="4:26"/>
          </expr>
        </assignstmt>
      </thenstmt>
      <elsestmt pos="6:5">
        <assignstmt pos="6:5">
          <dsgn pos="6:5">
            <node text="x" pos="6:6"/>
          </dsgn>
          <expr pos="6:10" pos1="6:11">
            <number text="0" pos="6:11"/>
          </expr>
        </assignstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="7:3">
      <expr pos="7:8" pos1="7:9">
        <dsgn pos="7:8">
          <node text="x" pos="7:9"/>
        </dsgn>
      </expr>
      <caseselector pos="8:5">
        <set pos="8:5">
          <expr pos="8:5" pos1="8:6">
            <number text="1" pos="8:6"/>
          </expr>
          <expr pos="8:8" pos1="8:9">
            <number text="2" pos="8:9"/>
          </expr>
          <range text="." pos="8:10"/>
          <expr pos="8:11" pos1="8:12">
            <number text="4" pos="8:12"/>
          </expr>
        </set>
        <assignstmt pos="8:14">
          <dsgn pos="8:14">
            <node text="y" pos="8:15"/>
          </dsgn>
          <expr pos="8:19" pos1="8:22">
            <string text="'a'" pos="8:22"/>
          </expr>
        </assignstmt>
      </caseselector>
      <caseselector pos="9:5">
        <set pos="9:5">
          <expr pos="9:5" pos1="9:6">
            <number text="5" pos="9:6"/>
          </expr>
        </set>
        <assignstmt pos="9:8">
          <dsgn pos="9:8">
            <node text="y" pos="9:9"/>
          </dsgn>
          <expr pos="9:13" pos1="9:16">
            <string text="'b'" pos="9:16"/>
          </expr>
        </assignstmt>
      </caseselector>
      <assignstmt pos="11:5">
        <dsgn pos="11:5">
          <node text="y" pos="11:6"/>
        </dsgn>
        <expr pos="11:10" pos1="11:12">
          <string text="''" pos="11:12"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="13:3">
      <callstmt pos="13:10">
        <dsgn pos="13:10">
          <node text="Inc" pos="13:13"/>
          <expr pos="13:14" pos1="13:15">
            <dsgn pos="13:14">
              <node text="i" pos="13:15"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
      <expr pos="13:23" pos1="13:30">
        <dsgn pos="13:23">
          <node text="i" pos="13:24"/>
        </dsgn>
        <op text="&#62;=" pos="13:27"/>
        <number text="10" pos="13:30"/>
      </expr>
    </repeatstmt>
    <whilestmt pos="14:3">
      <expr pos="14:9" pos1="14:15">
        <dsgn pos="14:9">
          <node text="i" pos="14:10"/>
        </dsgn>
        <op text="&#60;&#62;" pos="14:13"/>
        <number text="0" pos="14:15"/>
      </expr>
      <assignstmt pos="14:19">
        <dsgn pos="14:19">
          <node text="i" pos="14:20"/>
        </dsgn>
        <expr pos="14:24" pos1="14:29">
          <dsgn pos="14:24">
            <node text="i" pos="14:25"/>
          </dsgn>
          <op text="-" pos="14:27"/>
          <number text="1" pos="14:29"/>
        </expr>
      </assignstmt>
    </whilestmt>
    <forstmt pos="15:3">
      <ident text="i" pos="15:8"/>
      <expr pos="15:12" pos1="15:14">
        <number text="10" pos="15:14"/>
      </expr>
      <downto text="downto" pos="15:21"/>
      <expr pos="15:22" pos1="15:23">
        <number text="1" pos="15:23"/>
      </expr>
      <continue pos="15:27"/>
    </forstmt>
    <trystmt pos="16:3">
      <callstmt pos="17:5">
        <dsgn pos="17:5">
          <node text="Obj" pos="17:8"/>
          <node text="Items" pos="17:14"/>
          <node text="[" pos="17:15"/>
          <expr pos="17:15" pos1="17:16">
            <number text="1" pos="17:16"/>
          </expr>
          <node text="Free" pos="17:22"/>
        </dsgn>
      </callstmt>
      <exceptstmt pos="19:5">
        <exit pos="19:5"/>
      </exceptstmt>
    </trystmt>
    <with pos="21:3">
      <dsgn pos="21:8">
        <node text="Form1" pos="21:13"/>
      </dsgn>
      <dsgn pos="21:15">
        <node text="Button1" pos="21:22"/>
      </dsgn>
      <assignstmt pos="21:26">
        <dsgn pos="21:26">
          <node text="Caption" pos="21:33"/>
        </dsgn>
        <expr pos="21:37" pos1="21:50">
          <dsgn pos="21:49">
            <node text="Get" pos="21:49"/>
            <expr pos="21:49">
              <string text="'Orvani.&#34;Nm&#34;'" pos="21:49"/>
            </expr>
          </dsgn>
        </expr>
      </assignstmt>
    </with>
    <assignstmt pos="22:3">
      <dsgn pos="22:3">
        <node text="p" pos="22:4"/>
      </dsgn>
      <expr pos="22:8" pos1="22:13">
        <dsgn pos="22:8">
          <addr text="@" pos="22:9"/>
          <node text="Show" pos="22:13"/>
        </dsgn>
      </expr>
    </assignstmt>
    <assignstmt pos="23:3">
      <dsgn pos="23:3">
        <node text="s" pos="23:4"/>
      </dsgn>
      <expr pos="23:8" pos1="23:17">
        <set pos="23:9">
          <expr pos="23:9" pos1="23:10">
            <number text="1" pos="23:10"/>
          </expr>
          <expr pos="23:12" pos1="23:13">
            <number text="2" pos="23:13"/>
          </expr>
          <range text="." pos="23:14"/>
          <expr pos="23:15" pos1="23:16">
            <number text="3" pos="23:16"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <ifstmt pos="24:3">
      <expr pos="24:6" pos1="24:17">
        <dsgn pos="24:6">
          <node text="x" pos="24:7"/>
        </dsgn>
        <op text="in" pos="24:10"/>
        <set pos="24:12">
          <expr pos="24:12" pos1="24:13">
            <number text="1" pos="24:13"/>
          </expr>
          <expr pos="24:15" pos1="24:16">
            <number text="2" pos="24:16"/>
          </expr>
        </set>
      </expr>
      <thenstmt pos="24:23">
        <break pos="24:23"/>
      </thenstmt>
    </ifstmt>
  </compoundstmt>
  <types/>
</program>
