<?xml version="1.0"?>
<program>
  <uses unit="unit1.pas">
    <program>
      <var pos="1:5">
        <ident text="u" pos="1:6"/>
        <type text="Integer" pos="1:15"/>
      </var>
      <compoundstmt pos="2:1"/>
      <types/>
    </program>
  </uses>
  <const pos="4:3">
    <ident text="Max" pos="4:6"/>
    <expr pos="4:9" pos1="4:12">
      <number text="$FF" pos="4:12"/>
    </expr>
  </const>
  <const pos="5:3">
    <ident text="Name" pos="5:7"/>
    <expr pos="5:10" pos1="5:29">
      <string text="'Orvane&#13;&#10;วัด'" pos="5:29"/>
    </expr>
  </const>
  <var pos="7:3">
    <ident text="i" pos="7:4"/>
    <ident text="j" pos="7:7"/>
    <type text="Integer" pos="7:16"/>
  </var>
  <var pos="8:3">
    <ident text="a" pos="8:4"/>
    <array pos="8:6">
      <dim pos="8:12">
        <expr pos="8:12" pos1="8:13">
          <number text="1" pos="8:13"/>
        </expr>
        <expr pos="8:15" pos1="8:16">
          <number text="5" pos="8:16"/>
        </expr>
      </dim>
      <dim pos="8:18">
        <expr pos="8:18" pos1="8:19">
          <number text="3" pos="8:19"/>
        </expr>
        <expr pos="8:18" pos1="8:19">
          <number text="3" pos="8:19"/>
        </expr>
      </dim>
    </array>
    <type text="String" pos="8:30"/>
  </var>
  <var pos="9:3">
    <ident text="k" pos="9:4"/>
    <type text="Integer" pos="9:13"/>
    <init pos="9:14">
      <expr pos="9:16" pos1="9:17">
        <number text="5" pos="9:17"/>
      </expr>
    </init>
  </var>
  <procedure pos="11:1">
    <name text="Show" pos="11:15"/>
    <parameters pos="11:15">
      <var pos="11:22">
        <ident text="s" pos="11:23"/>
        <type text="String" pos="11:31"/>
      </var>
      <varparams pos="11:33"/>
      <var pos="11:37">
        <ident text="n" pos="11:38"/>
        <type text="Integer" pos="11:47"/>
      </var>
    </parameters>
    <compoundstmt pos="12:1">
      <callstmt pos="13:3">
        <dsgn pos="13:3">
          <node text="ShowMessage" pos="13:14"/>
          <expr pos="13:15" pos1="13:16">
            <dsgn pos="13:15">
              <node text="s" pos="13:16"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </compoundstmt>
  </procedure>
  <function pos="16:1">
    <name text="Twice" pos="16:15"/>
    <parameters pos="16:15">
      <var pos="16:16">
        <ident text="x" pos="16:17"/>
        <type text="Extended" pos="16:27"/>
      </var>
    </parameters>
    <type text="Extended" pos="16:38"/>
    <compoundstmt pos="17:1">
      <assignstmt pos="18:3">
        <dsgn pos="18:3">
          <node text="Result" pos="18:9"/>
        </dsgn>
        <expr pos="18:13" pos1="18:18">
          <dsgn pos="18:13">
            <node text="x" pos="18:14"/>
          </dsgn>
          <op text="*" pos="18:16"/>
          <number text="2" pos="18:18"/>
        </expr>
      </assignstmt>
    </compoundstmt>
  </function>
  <compoundstmt pos="21:1">
    <callstmt pos="22:3">
      <dsgn pos="22:3">
        <node text="Show" pos="22:7"/>
        <expr pos="22:8" pos1="22:12">
          <dsgn pos="22:8">
            <node text="Name" pos="22:12"/>
          </dsgn>
        </expr>
        <expr pos="22:14" pos1="22:15">
          <dsgn pos="22:14">
            <node text="i" pos="22:15"/>
          </dsgn>
        </expr>
      </dsgn>
    </callstmt>
    <assignstmt pos="23:3">
      <dsgn pos="23:3">
        <node text="j" pos="23:4"/>
      </dsgn>
      <expr pos="23:8" pos1="23:20">
        <dsgn pos="23:8">
          <node text="Twice" pos="23:13"/>
          <expr pos="23:14" pos1="23:19">
            <number text="1.5e3" pos="23:19"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
