<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <uses unit="unit1.js">
      <program>
        <compoundstmt pos="1:1">
          <var pos="1:5">
            <ident text="u" pos="1:6"/>
            <init pos="1:7">
              <expr pos="1:9" pos1="1:10">
                <number text="1" pos="1:10"/>
              </expr>
            </init>
          </var>
        </compoundstmt>
        <types/>
      </program>
    </uses>
    <var pos="2:5">
      <ident text="a" pos="2:6"/>
    </var>
    <var pos="2:8">
      <ident text="b" pos="2:9"/>
      <array pos="2:9">
        <dim pos="2:10">
          <expr pos="2:10" pos1="2:11">
            <number text="2" pos="2:11"/>
          </expr>
        </dim>
        <dim pos="2:13">
          <expr pos="2:13" pos1="2:14">
            <number text="3" pos="2:14"/>
          </expr>
        </dim>
      </array>
    </var>
    <var pos="2:17">
      <ident text="c" pos="2:18"/>
      <init pos="2:19">
        <expr pos="2:21" pos1="2:25">
          <number text="$1F" pos="2:25"/>
        </expr>
      </init>
    </var>
    <function pos="3:1">
      <name text="Twice" pos="3:15"/>
      <parameters pos="3:15">
        <var pos="3:16">
          <ident text="x" pos="3:17"/>
        </var>
        <var pos="3:19">
          <varparam text="&#38;" pos="3:20"/>
          <ident text="y" pos="3:21"/>
        </var>
      </parameters>
      <compoundstmt pos="3:25">
        <return pos="3:25">
          <expr pos="3:32" pos1="3:37">
            <dsgn pos="3:32">
              <node text="x" pos="3:33"/>
            </dsgn>
            <op text="*" pos="3:35"/>
            <number text="2" pos="3:37"/>
          </expr>
        </return>
      </compoundstmt>
    </function>
    <ifstmt pos="4:1">
      <expr pos="4:5" pos1="4:11">
        <dsgn pos="4:5">
          <node text="a" pos="4:6"/>
        </dsgn>
        <op text="=" pos="4:9"/>
        <number text="1" pos="4:11"/>
      </expr>
      <thenstmt pos="4:13">
        <assignstmt pos="4:13">
          <dsgn pos="4:13">
            <node text="b" pos="4:14"/>
          </dsgn>
          <expr pos="4:17" pos1="4:18">
            <number text="2" pos="4:18"/>
          </expr>
        </assignstmt>
      </thenstmt>
      <elsestmt pos="4:25">
        <compoundstmt pos="4:27">
          <assignstmt pos="4:27">
            <dsgn pos="4:27">
              <node text="b" pos="4:28"/>
            </dsgn>
            <expr pos="4:31" pos1="4:32">
              <number text="3" pos="4:32"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="5:1">
      <expr pos="5:9" pos1="5:10">
        <dsgn pos="5:9">
          <node text="a" pos="5:10"/>
        </dsgn>
      </expr>
      <caseselector pos="5:14">
        <set pos="5:19">
          <expr pos="5:19" pos1="5:20">
            <number text="1" pos="5:20"/>
          </expr>
        </set>
        <assignstmt pos="5:22">
          <dsgn pos="5:22">
            <node text="b" pos="5:23"/>
          </dsgn>
          <expr pos="5:26" pos1="5:27">
            <number text="1" pos="5:27"/>
          </expr>
        </assignstmt>
      </caseselector>
      <assignstmt pos="5:38">
        <dsgn pos="5:38">
          <node text="b" pos="5:39"/>
        </dsgn>
        <expr pos="5:42" pos1="5:43">
          <number text="0" pos="5:43"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="6:1">
      <assignstmt pos="6:4">
        <dsgn pos="6:4">
          <node text="a" pos="6:5"/>
        </dsgn>
        <expr pos="6:8" pos1="6:13">
          <dsgn pos="6:8">
            <node text="a" pos="6:9"/>
          </dsgn>
          <op text="-" pos="6:11"/>
          <number text="1" pos="6:13"/>
        </expr>
      </assignstmt>
      <expr pos="6:22" pos1="6:28">
        <dsgn pos="6:22">
          <node text="a" pos="6:23"/>
        </dsgn>
        <op text="&#60;&#62;" pos="6:26"/>
        <number text="0" pos="6:28"/>
      </expr>
      <inverse text="" pos="6:28"/>
    </repeatstmt>
    <whilestmt pos="7:1">
      <expr pos="7:8" pos1="7:13">
        <dsgn pos="7:8">
          <node text="a" pos="7:9"/>
        </dsgn>
        <op text="&#60;" pos="7:11"/>
        <number text="3" pos="7:13"/>
      </expr>
      <callstmt pos="7:15">
        <dsgn pos="7:15">
          <node text="a" pos="7:16"/>
        </dsgn>
        <modificator text="+" pos="7:18"/>
      </callstmt>
    </whilestmt>
    <cppforstmt pos="8:1">
      <var pos="8:10">
        <ident text="i" pos="8:11"/>
        <init pos="8:12">
          <expr pos="8:14" pos1="8:15">
            <number text="0" pos="8:15"/>
          </expr>
        </init>
      </var>
      <expr pos="8:17" pos1="8:23">
        <dsgn pos="8:17">
          <node text="i" pos="8:18"/>
        </dsgn>
        <op text="&#60;" pos="8:20"/>
        <number text="10" pos="8:23"/>
      </expr>
      <assignstmt pos="8:25">
        <dsgn pos="8:25">
          <node text="i" pos="8:26"/>
        </dsgn>
        <modificator text="+" pos="8:28"/>
        <expr pos="8:30" pos1="8:31">
          <number text="1" pos="8:31"/>
        </expr>
      </assignstmt>
      <compoundstmt pos="8:35">
        <ifstmt pos="8:35">
          <expr pos="8:39" pos1="8:44">
            <dsgn pos="8:39">
              <node text="i" pos="8:40"/>
            </dsgn>
            <op text="&#62;" pos="8:42"/>
            <number text="5" pos="8:44"/>
          </expr>
          <thenstmt pos="8:46">
            <break pos="8:46"/>
          </thenstmt>
        </ifstmt>
        <continue pos="8:53"/>
      </compoundstmt>
    </cppforstmt>
    <trystmt pos="9:1">
      <compoundstmt pos="9:7">
        <assignstmt pos="9:7">
          <dsgn pos="9:7">
            <node text="o" pos="9:8"/>
          </dsgn>
          <expr pos="9:11" pos1="9:20">
            <new pos="9:11">
              <dsgn pos="9:15">
                <node text="TList" pos="9:20"/>
              </dsgn>
            </new>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exceptstmt pos="9:30">
        <compoundstmt pos="9:32">
          <delete pos="9:32">
            <dsgn pos="9:39">
              <node text="o" pos="9:40"/>
            </dsgn>
          </delete>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <with pos="10:1">
      <dsgn pos="10:7">
        <node text="Form1" pos="10:12"/>
      </dsgn>
      <assignstmt pos="10:14">
        <dsgn pos="10:14">
          <node text="Caption" pos="10:21"/>
        </dsgn>
        <expr pos="10:24" pos1="10:33">
          <string text="'xA\'" pos="10:33"/>
        </expr>
      </assignstmt>
    </with>
    <assignstmt pos="11:1">
      <dsgn pos="11:1">
        <node text="x" pos="11:2"/>
      </dsgn>
      <expr pos="11:5" pos1="11:18">
        <dsgn pos="11:17">
          <node text="Get" pos="11:17"/>
          <expr pos="11:17">
            <string text="'Orvani.&#34;Nm&#34;'" pos="11:17"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
