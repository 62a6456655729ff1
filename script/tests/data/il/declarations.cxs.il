<?xml version="1.0"?>
<program>
  <const pos="2:9">
    <ident text="Title" pos="2:14"/>
    <expr pos="2:15" pos1="2:35">
      <string text="'ทะเบียน&#13;&#10;วัด'" pos="2:35"/>
    </expr>
  </const>
  <const pos="3:9">
    <ident text="Limit" pos="3:14"/>
    <expr pos="3:15" pos1="3:28">
      <op text="unminus" pos="3:16"/>
      <number text="$10" pos="3:20"/>
      <op text="+" pos="3:22"/>
      <number text="2.5e1" pos="3:28"/>
    </expr>
  </const>
  <var pos="4:1">
    <type text="int" pos="4:4"/>
    <ident text="count" pos="4:10"/>
  </var>
  <var pos="5:1">
    <type text="float" pos="5:6"/>
    <ident text="ratio" pos="5:12"/>
    <init pos="5:13">
      <expr pos="5:15" pos1="5:19">
        <number text="0.75" pos="5:19"/>
      </expr>
    </init>
    <ident text="table" pos="5:26"/>
    <array pos="5:26">
      <dim pos="5:27">
        <expr pos="5:27" pos1="5:28">
          <number text="2" pos="5:28"/>
        </expr>
      </dim>
      <dim pos="5:30">
        <expr pos="5:30" pos1="5:31">
          <number text="3" pos="5:31"/>
        </expr>
      </dim>
    </array>
    <ident text="grid" pos="5:38"/>
    <array pos="5:38">
      <dim pos="5:39">
        <expr pos="5:39" pos1="5:40">
          <number text="2" pos="5:40"/>
        </expr>
      </dim>
      <dim pos="5:42">
        <expr pos="5:42" pos1="5:43">
          <number text="3" pos="5:43"/>
        </expr>
      </dim>
    </array>
  </var>
  <var pos="6:1">
    <type text="bool" pos="6:5"/>
    <ident text="done" pos="6:10"/>
    <init pos="6:11">
      <expr pos="6:13" pos1="6:22">
        <dsgn pos="6:13">
          <node text="Limit" pos="6:18"/>
        </dsgn>
        <op text="&#62;" pos="6:20"/>
        <number text="0" pos="6:22"/>
      </expr>
    </init>
  </var>
  <var pos="7:1">
    <type text="string" pos="7:7"/>
    <ident text="names" pos="7:13"/>
    <array pos="7:13">
      <dim pos="7:14">
        <expr pos="7:14" pos1="7:16">
          <number text="10" pos="7:16"/>
        </expr>
      </dim>
    </array>
    <init pos="7:18">
      <expr pos="7:20" pos1="7:22">
        <string text="''" pos="7:22"/>
      </expr>
    </init>
  </var>
  <function pos="8:1">
    <type text="void" pos="8:5"/>
    <name text="Reset" pos="8:11"/>
    <parameters pos="8:11"/>
    <compoundstmt pos="8:14">
      <assignstmt pos="8:16">
        <dsgn pos="8:16">
          <node text="count" pos="8:21"/>
        </dsgn>
        <expr pos="8:24" pos1="8:25">
          <number text="0" pos="8:25"/>
        </expr>
      </assignstmt>
      <return pos="8:27"/>
    </compoundstmt>
  </function>
  <function pos="9:1">
    <type text="int" pos="9:4"/>
    <name text="Add" pos="9:8"/>
    <parameters pos="9:8">
      <var pos="9:9">
        <type text="int" pos="9:12"/>
        <ident text="a" pos="9:14"/>
      </var>
      <var pos="9:16">
        <type text="int" pos="9:19"/>
        <varparam text="&#38;" pos="9:21"/>
        <ident text="b" pos="9:22"/>
      </var>
      <var pos="9:24">
        <type text="float" pos="9:29"/>
        <ident text="scale" pos="9:35"/>
        <init pos="9:36">
          <expr pos="9:38" pos1="9:41">
            <number text="1.5" pos="9:41"/>
          </expr>
        </init>
      </var>
    </parameters>
    <compoundstmt pos="9:43">
      <var pos="10:3">
        <type text="int" pos="10:6"/>
        <ident text="local" pos="10:12"/>
        <init pos="10:13">
          <expr pos="10:15" pos1="10:24">
            <dsgn pos="10:15">
              <node text="a" pos="10:16"/>
            </dsgn>
            <op text="*" pos="10:18"/>
            <dsgn pos="10:19">
              <node text="scale" pos="10:24"/>
            </dsgn>
          </expr>
        </init>
      </var>
      <assignstmt pos="11:3">
        <dsgn pos="11:3">
          <node text="b" pos="11:4"/>
        </dsgn>
        <expr pos="11:7" pos1="11:16">
          <dsgn pos="11:7">
            <node text="b" pos="11:8"/>
          </dsgn>
          <op text="+" pos="11:10"/>
          <dsgn pos="11:11">
            <node text="local" pos="11:16"/>
          </dsgn>
        </expr>
      </assignstmt>
      <return pos="12:3">
        <expr pos="12:10" pos1="12:11">
          <dsgn pos="12:10">
            <node text="b" pos="12:11"/>
          </dsgn>
        </expr>
      </return>
    </compoundstmt>
  </function>
  <compoundstmt pos="14:1">
    <callstmt pos="15:3">
      <dsgn pos="15:3">
        <node text="Reset" pos="15:8"/>
      </dsgn>
    </callstmt>
    <assignstmt pos="16:3">
      <dsgn pos="16:3">
        <node text="count" pos="16:8"/>
      </dsgn>
      <expr pos="16:11" pos1="16:24">
        <dsgn pos="16:11">
          <node text="Add" pos="16:14"/>
          <expr pos="16:15" pos1="16:16">
            <number text="1" pos="16:16"/>
          </expr>
          <expr pos="16:18" pos1="16:23">
            <dsgn pos="16:18">
              <node text="count" pos="16:23"/>
            </dsgn>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
    <callstmt pos="17:3">
      <dsgn pos="17:3">
        <node text="ShowMessage" pos="17:14"/>
        <expr pos="17:15" pos1="17:20">
          <dsgn pos="17:15">
            <node text="Title" pos="17:20"/>
          </dsgn>
        </expr>
      </dsgn>
    </callstmt>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
