<?xml version="1.0"?>
<program>
  <const pos="3:3">
    <ident text="Limit" pos="3:8"/>
    <expr pos="3:11" pos1="3:13">
      <number text="10" pos="3:13"/>
    </expr>
  </const>
  <const pos="4:3">
    <ident text="Title" pos="4:8"/>
    <expr pos="4:11" pos1="4:20">
      <string text="'ทะเบียน'" pos="4:20"/>
    </expr>
  </const>
  <var pos="6:3">
    <ident text="count" pos="6:8"/>
    <type text="Integer" pos="6:17"/>
  </var>
  <var pos="7:3">
    <ident text="names" pos="7:8"/>
    <array pos="7:10"/>
    <type text="String" pos="7:25"/>
  </var>
  <procedure pos="9:1">
    <name text="Reset" pos="9:16"/>
    <compoundstmt pos="10:1">
      <assignstmt pos="11:3">
        <dsgn pos="11:3">
          <node text="count" pos="11:8"/>
        </dsgn>
        <expr pos="11:12" pos1="11:13">
          <number text="0" pos="11:13"/>
        </expr>
      </assignstmt>
    </compoundstmt>
  </procedure>
  <procedure pos="14:1">
    <name text="Store" pos="14:16"/>
    <parameters pos="14:16">
      <var pos="14:17">
        <ident text="a" pos="14:18"/>
        <ident text="b" pos="14:21"/>
        <type text="Integer" pos="14:30"/>
      </var>
      <varparams pos="14:32"/>
      <var pos="14:36">
        <ident text="total" pos="14:41"/>
        <type text="Extended" pos="14:51"/>
      </var>
      <var pos="14:59">
        <ident text="note" pos="14:63"/>
        <type text="String" pos="14:71"/>
      </var>
    </parameters>
    <var pos="16:3">
      <ident text="local" pos="16:8"/>
      <type text="Integer" pos="16:17"/>
      <init pos="16:18">
        <expr pos="16:20" pos1="16:21">
          <number text="1" pos="16:21"/>
        </expr>
      </init>
    </var>
    <compoundstmt pos="17:1">
      <assignstmt pos="18:3">
        <dsgn pos="18:3">
          <node text="total" pos="18:8"/>
        </dsgn>
        <expr pos="18:12" pos1="18:25">
          <dsgn pos="18:12">
            <node text="a" pos="18:13"/>
          </dsgn>
          <op text="*" pos="18:15"/>
          <dsgn pos="18:16">
            <node text="b" pos="18:17"/>
          </dsgn>
          <op text="+" pos="18:19"/>
          <dsgn pos="18:20">
            <node text="local" pos="18:25"/>
          </dsgn>
        </expr>
      </assignstmt>
      <ifstmt pos="19:3">
        <expr pos="19:6" pos1="19:19">
          <dsgn pos="19:6">
            <node text="total" pos="19:11"/>
          </dsgn>
          <op text="&#62;" pos="19:13"/>
          <dsgn pos="19:14">
            <node text="Limit" pos="19:19"/>
          </dsgn>
        </expr>
        <thenstmt pos="19:25">
          <exit pos="19:25"/>
        </thenstmt>
      </ifstmt>
    </compoundstmt>
  </procedure>
  <function pos="22:1">
    <name text="Twice" pos="22:15"/>
    <parameters pos="22:15">
      <var pos="22:16">
        <ident text="x" pos="22:17"/>
        <type text="Integer" pos="22:26"/>
      </var>
    </parameters>
    <type text="Integer" pos="22:36"/>
    <const pos="24:3">
      <ident text="Factor" pos="24:9"/>
      <expr pos="24:12" pos1="24:13">
        <number text="2" pos="24:13"/>
      </expr>
    </const>
    <function pos="26:3">
      <name text="Scale" pos="26:17"/>
      <parameters pos="26:17">
        <var pos="26:18">
          <ident text="y" pos="26:19"/>
          <type text="Integer" pos="26:28"/>
        </var>
      </parameters>
      <type text="Integer" pos="26:38"/>
      <compoundstmt pos="27:3">
        <assignstmt pos="28:5">
          <dsgn pos="28:5">
            <node text="Result" pos="28:11"/>
          </dsgn>
          <expr pos="28:15" pos1="28:25">
            <dsgn pos="28:15">
              <node text="y" pos="28:16"/>
            </dsgn>
            <op text="*" pos="28:18"/>
            <dsgn pos="28:19">
              <node text="Factor" pos="28:25"/>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
    </function>
    <compoundstmt pos="31:1">
      <assignstmt pos="32:3">
        <dsgn pos="32:3">
          <node text="Result" pos="32:9"/>
        </dsgn>
        <expr pos="32:13" pos1="32:21">
          <dsgn pos="32:13">
            <node text="Scale" pos="32:18"/>
            <expr pos="32:19" pos1="32:20">
              <dsgn pos="32:19">
                <node text="x" pos="32:20"/>
              </dsgn>
            </expr>
          </dsgn>
        </expr>
      </assignstmt>
    </compoundstmt>
  </function>
  <compoundstmt pos="35:1">
    <callstmt pos="36:3">
      <dsgn pos="36:3">
        <node text="Reset" pos="36:8"/>
      </dsgn>
    </callstmt>
    <whilestmt pos="38:3">
      <expr pos="38:9" pos1="38:22">
        <dsgn pos="38:9">
          <node text="count" pos="38:14"/>
        </dsgn>
        <op text="&#60;" pos="38:16"/>
        <dsgn pos="38:17">
          <node text="Limit" pos="38:22"/>
        </dsgn>
      </expr>
      <compoundstmt pos="39:3">
        <assignstmt pos="40:5">
          <dsgn pos="40:5">
            <node text="count" pos="40:10"/>
          </dsgn>
          <expr pos="40:14" pos1="40:23">
            <dsgn pos="40:14">
              <node text="count" pos="40:19"/>
            </dsgn>
            <op text="+" pos="40:21"/>
            <number text="1" pos="40:23"/>
          </expr>
        </assignstmt>
        <ifstmt pos="41:5">
          <expr pos="41:8" pos1="41:17">
            <dsgn pos="41:8">
              <node text="count" pos="41:13"/>
            </dsgn>
            <op text="=" pos="41:15"/>
            <number text="3" pos="41:17"/>
          </expr>
          <thenstmt pos="41:23">
            <continue pos="41:23"/>
          </thenstmt>
          <elsestmt pos="41:37">
            <ifstmt pos="41:37">
              <expr pos="41:40" pos1="41:49">
                <dsgn pos="41:40">
                  <node text="count" pos="41:45"/>
                </dsgn>
                <op text="=" pos="41:47"/>
                <number text="8" pos="41:49"/>
              </expr>
              <thenstmt pos="41:55">
                <break pos="41:55"/>
              </thenstmt>
            </ifstmt>
          </elsestmt>
        </ifstmt>
      </compoundstmt>
    </whilestmt>
    <repeatstmt pos="43:3">
      <assignstmt pos="44:5">
        <dsgn pos="44:5">
          <node text="count" pos="44:10"/>
        </dsgn>
        <expr pos="44:14" pos1="44:23">
          <dsgn pos="44:14">
            <node text="count" pos="44:19"/>
          </dsgn>
          <op text="-" pos="44:21"/>
          <number text="1" pos="44:23"/>
        </expr>
      </assignstmt>
      <callstmt pos="45:5">
        <dsgn pos="45:5">
          <node text="Store" pos="45:10"/>
          <expr pos="45:11" pos1="45:12">
            <number text="1" pos="45:12"/>
          </expr>
          <expr pos="45:14" pos1="45:15">
            <number text="2" pos="45:15"/>
          </expr>
          <expr pos="45:17" pos1="45:22">
            <dsgn pos="45:17">
              <node text="count" pos="45:22"/>
            </dsgn>
          </expr>
          <expr pos="45:24" pos1="45:29">
            <dsgn pos="45:24">
              <node text="Title" pos="45:29"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
      <expr pos="46:9" pos1="46:19">
        <dsgn pos="46:9">
          <node text="count" pos="46:14"/>
        </dsgn>
        <op text="&#60;=" pos="46:17"/>
        <number text="0" pos="46:19"/>
      </expr>
    </repeatstmt>
    <forstmt pos="47:3">
      <ident text="count" pos="47:12"/>
      <expr pos="47:16" pos1="47:17">
        <number text="1" pos="47:17"/>
      </expr>
      <expr pos="47:21" pos1="47:33">
        <dsgn pos="47:21">
          <node text="Twice" pos="47:26"/>
          <expr pos="47:27" pos1="47:32">
            <dsgn pos="47:27">
              <node text="Limit" pos="47:32"/>
            </dsgn>
          </expr>
        </dsgn>
      </expr>
      <assignstmt pos="47:37">
        <dsgn pos="47:37">
          <node text="names" pos="47:42"/>
          <node text="[" pos="47:43"/>
          <expr pos="47:43" pos1="47:48">
            <dsgn pos="47:43">
              <node text="count" pos="47:48"/>
            </dsgn>
          </expr>
        </dsgn>
        <expr pos="47:53" pos1="47:55">
          <string text="''" pos="47:55"/>
        </expr>
      </assignstmt>
    </forstmt>
    <trystmt pos="48:3">
      <with pos="49:5">
        <dsgn pos="49:10">
          <node text="Form1" pos="49:15"/>
          <node text="Grid" pos="49:20"/>
        </dsgn>
        <callstmt pos="49:24">
          <dsgn pos="49:24">
            <node text="Refresh" pos="49:31"/>
          </dsgn>
        </callstmt>
      </with>
      <finallystmt pos="51:5">
        <assignstmt pos="51:5">
          <dsgn pos="51:5">
            <node text="count" pos="51:10"/>
          </dsgn>
          <expr pos="51:14" pos1="51:15">
            <number text="0" pos="51:15"/>
          </expr>
        </assignstmt>
      </finallystmt>
    </trystmt>
    <casestmt pos="53:3">
      <expr pos="53:8" pos1="53:13">
        <dsgn pos="53:8">
          <node text="count" pos="53:13"/>
        </dsgn>
      </expr>
      <caseselector pos="54:5">
        <set pos="54:5">
          <expr pos="54:5" pos1="54:6">
            <number text="0" pos="54:6"/>
          </expr>
        </set>
        <callstmt pos="54:8">
          <dsgn pos="54:8">
            <node text="Reset" pos="54:13"/>
          </dsgn>
        </callstmt>
      </caseselector>
      <assignstmt pos="55:10">
        <dsgn pos="55:10">
          <node text="count" pos="55:15"/>
        </dsgn>
        <expr pos="55:19" pos1="55:20">
          <number text="1" pos="55:20"/>
        </expr>
      </assignstmt>
    </casestmt>
  </compoundstmt>
  <types/>
</program>
