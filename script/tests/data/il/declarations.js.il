<?xml version="1.0"?>
<program>
  <compoundstmt pos="2:1">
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
    <var pos="3:5">
      <ident text="count" pos="3:10"/>
    </var>
    <var pos="4:5">
      <ident text="ratio" pos="4:10"/>
      <init pos="4:11">
        <expr pos="4:13" pos1="4:17">
          <number text="0.75" pos="4:17"/>
        </expr>
      </init>
    </var>
    <var pos="4:19">
      <ident text="table" pos="4:24"/>
      <array pos="4:24">
        <dim pos="4:25">
          <expr pos="4:25" pos1="4:26">
            <number text="2" pos="4:26"/>
          </expr>
        </dim>
        <dim pos="4:28">
          <expr pos="4:28" pos1="4:29">
            <number text="3" pos="4:29"/>
          </expr>
        </dim>
      </array>
    </var>
    <var pos="4:32">
      <ident text="limit" pos="4:37"/>
      <init pos="4:38">
        <expr pos="4:40" pos1="4:53">
          <op text="unminus" pos="4:41"/>
          <number text="$10" pos="4:45"/>
          <op text="+" pos="4:47"/>
          <number text="2.5e1" pos="4:53"/>
        </expr>
      </init>
    </var>
    <var pos="5:5">
      <ident text="title" pos="5:10"/>
      <init pos="5:11">
        <expr pos="5:13" pos1="5:44">
          <string text="'ทะเบียน&#13;&#10;วัด'" pos="5:33"/>
          <op text="+" pos="5:35"/>
          <string text="'A&#10;'" pos="5:44"/>
        </expr>
      </init>
    </var>
    <function pos="6:1">
      <name text="Reset" pos="6:15"/>
      <parameters pos="6:15"/>
      <compoundstmt pos="6:20">
        <assignstmt pos="6:20">
          <dsgn pos="6:20">
            <node text="count" pos="6:25"/>
          </dsgn>
          <expr pos="6:28" pos1="6:29">
            <number text="0" pos="6:29"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </function>
    <function pos="7:1">
      <name text="Add" pos="7:13"/>
      <parameters pos="7:13">
        <var pos="7:14">
          <ident text="a" pos="7:15"/>
        </var>
        <var pos="7:17">
          <varparam text="&#38;" pos="7:18"/>
          <ident text="b" pos="7:19"/>
        </var>
        <var pos="7:21">
          <ident text="c" pos="7:22"/>
        </var>
      </parameters>
      <compoundstmt pos="8:3">
        <var pos="8:7">
          <ident text="local" pos="8:12"/>
          <init pos="8:13">
            <expr pos="8:15" pos1="8:20">
              <dsgn pos="8:15">
                <node text="a" pos="8:16"/>
              </dsgn>
              <op text="*" pos="8:18"/>
              <dsgn pos="8:19">
                <node text="c" pos="8:20"/>
              </dsgn>
            </expr>
          </init>
        </var>
        <assignstmt pos="9:3">
          <dsgn pos="9:3">
            <node text="b" pos="9:4"/>
          </dsgn>
          <expr pos="9:7" pos1="9:16">
            <dsgn pos="9:7">
              <node text="b" pos="9:8"/>
            </dsgn>
            <op text="+" pos="9:10"/>
            <dsgn pos="9:11">
              <node text="local" pos="9:16"/>
            </dsgn>
          </expr>
        </assignstmt>
        <return pos="10:3">
          <expr pos="10:10" pos1="10:11">
            <dsgn pos="10:10">
              <node text="b" pos="10:11"/>
            </dsgn>
          </expr>
        </return>
      </compoundstmt>
    </function>
    <function pos="12:1">
      <name text="Nested" pos="12:16"/>
      <parameters pos="12:16">
        <var pos="12:17">
          <ident text="x" pos="12:18"/>
        </var>
      </parameters>
      <compoundstmt pos="13:3">
        <function pos="13:3">
          <name text="Inner" pos="13:17"/>
          <parameters pos="13:17">
            <var pos="13:18">
              <ident text="y" pos="13:19"/>
            </var>
          </parameters>
          <compoundstmt pos="13:23">
            <return pos="13:23">
              <expr pos="13:30" pos1="13:35">
                <dsgn pos="13:30">
                  <node text="y" pos="13:31"/>
                </dsgn>
                <op text="*" pos="13:33"/>
                <number text="2" pos="13:35"/>
              </expr>
            </return>
          </compoundstmt>
        </function>
        <return pos="14:3">
          <expr pos="14:10" pos1="14:18">
            <dsgn pos="14:10">
              <node text="Inner" pos="14:15"/>
              <expr pos="14:16" pos1="14:17">
                <dsgn pos="14:16">
                  <node text="x" pos="14:17"/>
                </dsgn>
              </expr>
            </dsgn>
          </expr>
        </return>
      </compoundstmt>
    </function>
    <callstmt pos="16:1">
      <dsgn pos="16:1">
        <node text="Reset" pos="16:6"/>
      </dsgn>
    </callstmt>
    <assignstmt pos="17:1">
      <dsgn pos="17:1">
        <node text="count" pos="17:6"/>
      </dsgn>
      <expr pos="17:9" pos1="17:27">
        <dsgn pos="17:9">
          <node text="Add" pos="17:12"/>
          <expr pos="17:13" pos1="17:14">
            <number text="1" pos="17:14"/>
          </expr>
          <expr pos="17:16" pos1="17:21">
            <dsgn pos="17:16">
              <node text="count" pos="17:21"/>
            </dsgn>
          </expr>
          <expr pos="17:23" pos1="17:26">
            <number text="1.5" pos="17:26"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
