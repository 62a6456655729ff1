<?xml version="1.0"?>
<program>
  <uses unit="unit2.cxs"/>
  <uses unit="unit1.cxs">
    <program>
      <var pos="1:1">
        <type text="int" pos="1:4"/>
        <ident text="v1" pos="1:7"/>
      </var>
      <compoundstmt pos="2:1"/>
      <types>
        <int type="integer"/>
        <long type="integer"/>
        <void type="integer"/>
        <bool type="boolean"/>
        <float type="extended"/>
      </types>
    </program>
  </uses>
  <const pos="2:9">
    <ident text="Max" pos="2:12"/>
    <expr pos="2:13" pos1="2:17">
      <number text="$FF" pos="2:17"/>
    </expr>
  </const>
  <var pos="3:1">
    <type text="int" pos="3:4"/>
    <ident text="i" pos="3:6"/>
    <ident text="a" pos="3:9"/>
    <array pos="3:9">
      <dim pos="3:10">
        <expr pos="3:10" pos1="3:11">
          <number text="3" pos="3:11"/>
        </expr>
      </dim>
    </array>
    <init pos="3:13">
      <expr pos="3:15" pos1="3:16">
        <number text="1" pos="3:16"/>
      </expr>
    </init>
    <ident text="b" pos="3:19"/>
  </var>
  <function pos="4:1">
    <type text="float" pos="4:6"/>
    <name text="Half" pos="4:11"/>
    <parameters pos="4:11">
      <var pos="4:12">
        <type text="float" pos="4:17"/>
        <ident text="x" pos="4:19"/>
      </var>
    </parameters>
    <compoundstmt pos="4:21">
      <return pos="4:23">
        <expr pos="4:30" pos1="4:35">
          <dsgn pos="4:30">
            <node text="x" pos="4:31"/>
          </dsgn>
          <op text="/" pos="4:33"/>
          <number text="2" pos="4:35"/>
        </expr>
      </return>
    </compoundstmt>
  </function>
  <function pos="5:1">
    <type text="void" pos="5:5"/>
    <name text="Show" pos="5:10"/>
    <parameters pos="5:10">
      <var pos="5:11">
        <type text="string" pos="5:17"/>
        <varparam text="&#38;" pos="5:19"/>
        <ident text="s" pos="5:20"/>
      </var>
      <var pos="5:22">
        <type text="int" pos="5:25"/>
        <ident text="n" pos="5:27"/>
        <init pos="5:28">
          <expr pos="5:30" pos1="5:31">
            <number text="2" pos="5:31"/>
          </expr>
        </init>
      </var>
    </parameters>
    <compoundstmt pos="5:33">
      <callstmt pos="5:35">
        <dsgn pos="5:35">
          <node text="ShowMessage" pos="5:46"/>
          <expr pos="5:47" pos1="5:48">
            <dsgn pos="5:47">
              <node text="s" pos="5:48"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </compoundstmt>
  </function>
  <compoundstmt pos="6:1">
    <assignstmt pos="7:3">
      <dsgn pos="7:3">
        <node text="i" pos="7:4"/>
      </dsgn>
      <modificator text="+" pos="7:6"/>
      <expr pos="7:8" pos1="7:9">
        <number text="1" pos="7:9"/>
      </expr>
    </assignstmt>
    <callstmt pos="8:3">
      <dsgn pos="8:3">
        <node text="i" pos="8:4"/>
      </dsgn>
      <modificator text="+" pos="8:6"/>
    </callstmt>
    <callstmt pos="9:3">
      <dsgn pos="9:3">
        <node text="b" pos="9:4"/>
      </dsgn>
      <modificator text="-" pos="9:6"/>
    </callstmt>
    <ifstmt pos="10:3">
      <expr pos="10:7" pos1="10:22">
        <dsgn pos="10:7">
          <node text="i" pos="10:8"/>
        </dsgn>
        <op text="=" pos="10:11"/>
        <number text="1" pos="10:13"/>
        <op text="and" pos="10:16"/>
        <op text="not" pos="10:18"/>
        <dsgn pos="10:18">
          <node text="Done" pos="10:22"/>
        </dsgn>
      </expr>
      <thenstmt pos="10:24">
        <compoundstmt pos="10:24">
          <assignstmt pos="10:26">
            <dsgn pos="10:26">
              <node text="x" pos="10:27"/>
            </dsgn>
            <expr pos="10:30" pos1="10:43">
              <string text="'esc&#34;aped&#10;'" pos="10:43"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </thenstmt>
      <elsestmt pos="10:52">
        <assignstmt pos="10:52">
          <dsgn pos="10:52">
            <node text="x" pos="10:53"/>
          </dsgn>
          <expr pos="10:56" pos1="10:57">
            <number text="2" pos="10:57"/>
          </expr>
        </assignstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="11:3">
      <expr pos="11:11" pos1="11:12">
        <dsgn pos="11:11">
          <node text="x" pos="11:12"/>
        </dsgn>
      </expr>
      <caseselector pos="11:16">
        <set pos="11:21">
          <expr pos="11:21" pos1="11:22">
            <number text="1" pos="11:22"/>
          </expr>
        </set>
        <assignstmt pos="11:24">
          <dsgn pos="11:24">
            <node text="y" pos="11:25"/>
          </dsgn>
          <expr pos="11:28" pos1="11:29">
            <number text="1" pos="11:29"/>
          </expr>
        </assignstmt>
      </caseselector>
      <caseselector pos="11:31">
        <set pos="11:36">
          <expr pos="11:36" pos1="11:37">
            <number text="2" pos="11:37"/>
          </expr>
          <range text="." pos="11:39"/>
          <expr pos="11:39" pos1="11:40">
            <number text="3" pos="11:40"/>
          </expr>
        </set>
        <assignstmt pos="11:42">
          <dsgn pos="11:42">
            <node text="y" pos="11:43"/>
          </dsgn>
          <expr pos="11:46" pos1="11:47">
            <number text="2" pos="11:47"/>
          </expr>
        </assignstmt>
      </caseselector>
      <assignstmt pos="11:58">
        <dsgn pos="11:58">
          <node text="y" pos="11:59"/>
        </dsgn>
        <expr pos="11:62" pos1="11:63">
          <number text="0" pos="11:63"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="12:3">
      <compoundstmt pos="12:6">
        <assignstmt pos="12:8">
          <dsgn pos="12:8">
            <node text="i" pos="12:9"/>
          </dsgn>
          <expr pos="12:12" pos1="12:17">
            <dsgn pos="12:12">
              <node text="i" pos="12:13"/>
            </dsgn>
            <op text="-" pos="12:15"/>
            <number text="1" pos="12:17"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="12:28" pos1="12:34">
        <dsgn pos="12:28">
          <node text="i" pos="12:29"/>
        </dsgn>
        <op text="&#60;&#62;" pos="12:32"/>
        <number text="0" pos="12:34"/>
      </expr>
      <inverse text="" pos="12:34"/>
    </repeatstmt>
    <whilestmt pos="13:3">
      <expr pos="13:10" pos1="13:15">
        <dsgn pos="13:10">
          <node text="i" pos="13:11"/>
        </dsgn>
        <op text="&#60;" pos="13:13"/>
        <number text="3" pos="13:15"/>
      </expr>
      <callstmt pos="13:17">
        <dsgn pos="13:17">
          <node text="i" pos="13:18"/>
        </dsgn>
        <modificator text="+" pos="13:20"/>
      </callstmt>
    </whilestmt>
    <cppforstmt pos="14:3">
      <compoundstmt pos="14:8">
        <assignstmt pos="14:8">
          <dsgn pos="14:8">
            <node text="i" pos="14:9"/>
          </dsgn>
          <expr pos="14:12" pos1="14:13">
            <number text="0" pos="14:13"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="14:15" pos1="14:21">
        <dsgn pos="14:15">
          <node text="i" pos="14:16"/>
        </dsgn>
        <op text="&#60;" pos="14:18"/>
        <number text="10" pos="14:21"/>
      </expr>
      <compoundstmt pos="14:23">
        <callstmt pos="14:23">
          <dsgn pos="14:23">
            <node text="i" pos="14:24"/>
          </dsgn>
          <modificator text="+" pos="14:26"/>
        </callstmt>
      </compoundstmt>
      <compoundstmt pos="14:28">
        <continue pos="14:30"/>
      </compoundstmt>
    </cppforstmt>
    <trystmt pos="15:3">
      <compoundstmt pos="15:7">
        <assignstmt pos="15:9">
          <dsgn pos="15:9">
            <node text="obj" pos="15:12"/>
          </dsgn>
          <expr pos="15:15" pos1="15:24">
            <new pos="15:15">
              <dsgn pos="15:19">
                <node text="TList" pos="15:24"/>
              </dsgn>
            </new>
          </expr>
        </assignstmt>
      </compoundstmt>
      <finallystmt pos="15:36">
        <compoundstmt pos="15:36">
          <delete pos="15:38">
            <dsgn pos="15:45">
              <node text="obj" pos="15:48"/>
            </dsgn>
          </delete>
        </compoundstmt>
      </finallystmt>
    </trystmt>
    <return pos="16:3">
      <expr pos="16:10" pos1="16:25">
        <dsgn pos="16:10">
          <node text="i" pos="16:11"/>
        </dsgn>
        <op text="mod" pos="16:13"/>
        <number text="2" pos="16:15"/>
        <op text="or" pos="16:18"/>
        <dsgn pos="16:19">
          <node text="i" pos="16:20"/>
        </dsgn>
        <op text="shl" pos="16:23"/>
        <number text="1" pos="16:25"/>
      </expr>
    </return>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
