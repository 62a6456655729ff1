<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
    <uses unit="unit1.bas">
      <program>
        <compoundstmt pos="1:1">
          <var pos="1:5">
            <ident text="u" pos="1:6"/>
          </var>
        </compoundstmt>
        <types>
          <decimal type="extended"/>
        </types>
      </program>
    </uses>
    <var pos="3:5">
      <ident text="count" pos="3:10"/>
    </var>
    <var pos="4:5">
      <ident text="ratio" pos="4:10"/>
      <type text="Decimal" pos="4:21"/>
      <init pos="4:22">
        <expr pos="4:24" pos1="4:28">
          <number text="0.75" pos="4:28"/>
        </expr>
      </init>
    </var>
    <var pos="4:30">
      <ident text="table" pos="4:35"/>
      <array pos="4:35">
        <dim pos="4:36">
          <expr pos="4:36" pos1="4:37">
            <number text="2" pos="4:37"/>
          </expr>
        </dim>
        <dim pos="4:39">
          <expr pos="4:39" pos1="4:40">
            <number text="3" pos="4:40"/>
          </expr>
        </dim>
      </array>
      <type text="String" pos="4:51"/>
    </var>
    <var pos="4:53">
      <ident text="limit" pos="4:58"/>
      <init pos="4:59">
        <expr pos="4:61" pos1="4:74">
          <op text="unminus" pos="4:62"/>
          <number text="$10" pos="4:66"/>
          <op text="+" pos="4:68"/>
          <number text="2.5e1" pos="4:74"/>
        </expr>
      </init>
    </var>
    <var pos="5:5">
      <ident text="title" pos="5:10"/>
      <init pos="5:11">
        <expr pos="5:13" pos1="5:44">
          <string text="'ทะเบียน'" pos="5:22"/>
          <op text="strcat" pos="5:24"/>
          <string text="'&#13;&#10;'" pos="5:31"/>
          <op text="strcat" pos="5:33"/>
          <string text="'วัดก'" pos="5:44"/>
        </expr>
      </init>
    </var>
    <procedure pos="6:1">
      <name text="Reset" pos="6:10"/>
      <compoundstmt pos="7:3">
        <assignstmt pos="7:3">
          <dsgn pos="7:3">
            <node text="count" pos="7:8"/>
          </dsgn>
          <expr pos="7:11" pos1="7:12">
            <number text="0" pos="7:12"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exit pos="8:5"/>
    </procedure>
    <procedure pos="9:1">
      <name text="Store" pos="9:10"/>
      <parameters pos="9:10">
        <var pos="9:17">
          <ident text="a" pos="9:18"/>
          <type text="Integer" pos="9:29"/>
        </var>
        <varparams pos="9:31"/>
        <var pos="9:37">
          <ident text="b" pos="9:38"/>
        </var>
        <var pos="9:40">
          <ident text="c" pos="9:41"/>
          <init pos="9:42">
            <expr pos="9:44" pos1="9:47">
              <number text="1.5" pos="9:47"/>
            </expr>
          </init>
        </var>
      </parameters>
      <compoundstmt pos="10:3">
        <assignstmt pos="10:3">
          <dsgn pos="10:3">
            <node text="b" pos="10:4"/>
          </dsgn>
          <expr pos="10:7" pos1="10:12">
            <dsgn pos="10:7">
              <node text="a" pos="10:8"/>
            </dsgn>
            <op text="*" pos="10:10"/>
            <dsgn pos="10:11">
              <node text="c" pos="10:12"/>
            </dsgn>
          </expr>
        </assignstmt>
        <exit pos="11:3"/>
      </compoundstmt>
      <exit pos="12:5"/>
    </procedure>
    <function pos="13:1">
      <name text="Add" pos="13:13"/>
      <parameters pos="13:13">
        <var pos="13:14">
          <ident text="a" pos="13:15"/>
        </var>
        <var pos="13:17">
          <ident text="b" pos="13:18"/>
          <type text="Integer" pos="13:29"/>
        </var>
      </parameters>
      <type text="Integer" pos="13:41"/>
      <compoundstmt pos="14:3">
        <var pos="14:7">
          <ident text="local" pos="14:12"/>
          <init pos="14:13">
            <expr pos="14:15" pos1="14:16">
              <dsgn pos="14:15">
                <node text="a" pos="14:16"/>
              </dsgn>
            </expr>
          </init>
        </var>
        <return pos="15:3">
          <expr pos="15:10" pos1="15:19">
            <dsgn pos="15:10">
              <node text="local" pos="15:15"/>
            </dsgn>
            <op text="+" pos="15:17"/>
            <dsgn pos="15:18">
              <node text="b" pos="15:19"/>
            </dsgn>
          </expr>
        </return>
      </compoundstmt>
      <exit pos="16:5"/>
    </function>
    <function pos="17:1">
      <name text="Pick" pos="17:14"/>
      <parameters pos="17:14"/>
      <compoundstmt pos="18:3">
        <assignstmt pos="18:3">
          <dsgn pos="18:3">
            <node text="Pick" pos="18:7"/>
          </dsgn>
          <expr pos="18:10" pos1="18:21">
            <dsgn pos="18:10">
              <node text="table" pos="18:15"/>
              <node text="[" pos="18:16"/>
              <expr pos="18:16" pos1="18:17">
                <number text="1" pos="18:17"/>
              </expr>
              <expr pos="18:19" pos1="18:20">
                <number text="2" pos="18:20"/>
              </expr>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exit pos="19:5"/>
    </function>
    <callstmt pos="20:1">
      <dsgn pos="20:1">
        <node text="Reset" pos="20:6"/>
      </dsgn>
    </callstmt>
    <callstmt pos="21:1">
      <dsgn pos="21:1">
        <node text="Store" pos="21:6"/>
        <expr pos="21:7" pos1="21:8">
          <number text="1" pos="21:8"/>
        </expr>
        <expr pos="21:10" pos1="21:15">
          <dsgn pos="21:10">
            <node text="count" pos="21:15"/>
          </dsgn>
        </expr>
      </dsgn>
    </callstmt>
    <assignstmt pos="22:1">
      <dsgn pos="22:1">
        <node text="count" pos="22:6"/>
      </dsgn>
      <expr pos="22:9" pos1="22:18">
        <dsgn pos="22:9">
          <node text="Add" pos="22:12"/>
          <expr pos="22:13" pos1="22:14">
            <number text="1" pos="22:14"/>
          </expr>
          <expr pos="22:16" pos1="22:17">
            <number text="2" pos="22:17"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
