<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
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
    <var pos="2:5">
      <ident text="a" pos="2:6"/>
    </var>
    <var pos="2:8">
      <ident text="b" pos="2:9"/>
      <type text="Integer" pos="2:20"/>
      <init pos="2:21">
        <expr pos="2:23" pos1="2:24">
          <number text="2" pos="2:24"/>
        </expr>
      </init>
    </var>
    <var pos="2:26">
      <ident text="c" pos="2:27"/>
      <array pos="2:27">
        <dim pos="2:28">
          <expr pos="2:28" pos1="2:29">
            <number text="3" pos="2:29"/>
          </expr>
        </dim>
      </array>
    </var>
    <procedure pos="3:1">
      <name text="Show" pos="3:9"/>
      <parameters pos="3:9">
        <varparams pos="3:10"/>
        <var pos="3:16">
          <ident text="s" pos="3:17"/>
        </var>
        <var pos="3:19">
          <ident text="n" pos="3:20"/>
        </var>
      </parameters>
      <compoundstmt pos="4:3">
        <callstmt pos="4:3">
          <dsgn pos="4:3">
            <node text="ShowMessage" pos="4:14"/>
            <expr pos="4:15" pos1="4:16">
              <dsgn pos="4:15">
                <node text="s" pos="4:16"/>
              </dsgn>
            </expr>
          </dsgn>
        </callstmt>
        <exit pos="4:20"/>
      </compoundstmt>
      <exit pos="5:5"/>
    </procedure>
    <function pos="6:1">
      <name text="Twice" pos="6:15"/>
      <parameters pos="6:15">
        <var pos="6:16">
          <ident text="x" pos="6:17"/>
          <type text="Decimal" pos="6:28"/>
        </var>
      </parameters>
      <type text="Decimal" pos="6:40"/>
      <compoundstmt pos="7:3">
        <return pos="7:3">
          <expr pos="7:10" pos1="7:15">
            <dsgn pos="7:10">
              <node text="x" pos="7:11"/>
            </dsgn>
            <op text="*" pos="7:13"/>
            <number text="2" pos="7:15"/>
          </expr>
        </return>
      </compoundstmt>
      <exit pos="8:5"/>
    </function>
    <ifstmt pos="9:1">
      <expr pos="9:4" pos1="9:9">
        <dsgn pos="9:4">
          <node text="a" pos="9:5"/>
        </dsgn>
        <op text="&#62;" pos="9:7"/>
        <number text="1" pos="9:9"/>
      </expr>
      <thenstmt pos="9:15">
        <assignstmt pos="9:15">
          <dsgn pos="9:15">
            <node text="b" pos="9:16"/>
          </dsgn>
          <expr pos="9:19" pos1="9:20">
            <number text="1" pos="9:20"/>
          </expr>
        </assignstmt>
      </thenstmt>
    </ifstmt>
    <ifstmt pos="10:1">
      <expr pos="10:4" pos1="10:9">
        <dsgn pos="10:4">
          <node text="a" pos="10:5"/>
        </dsgn>
        <op text="=" pos="10:7"/>
        <number text="2" pos="10:9"/>
      </expr>
      <thenstmt pos="11:3">
        <compoundstmt pos="11:3">
          <assignstmt pos="11:3">
            <dsgn pos="11:3">
              <node text="b" pos="11:4"/>
            </dsgn>
            <expr pos="11:7" pos1="11:8">
              <number text="2" pos="11:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </thenstmt>
      <elsestmt pos="12:1">
        <ifstmt pos="12:1">
          <expr pos="12:8" pos1="12:13">
            <dsgn pos="12:8">
              <node text="a" pos="12:9"/>
            </dsgn>
            <op text="=" pos="12:11"/>
            <number text="3" pos="12:13"/>
          </expr>
          <thenstmt pos="13:3">
            <compoundstmt pos="13:3">
              <assignstmt pos="13:3">
                <dsgn pos="13:3">
                  <node text="b" pos="13:4"/>
                </dsgn>
                <expr pos="13:7" pos1="13:8">
                  <number text="3" pos="13:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </thenstmt>
          <elsestmt pos="14:1">
            <compoundstmt pos="15:3">
              <assignstmt pos="15:3">
                <dsgn pos="15:3">
                  <node text="b" pos="15:4"/>
                </dsgn>
                <expr pos="15:7" pos1="15:8">
                  <number text="4" pos="15:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </elsestmt>
        </ifstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="17:1">
      <expr pos="17:13" pos1="17:14">
        <dsgn pos="17:13">
          <node text="a" pos="17:14"/>
        </dsgn>
      </expr>
      <caseselector pos="18:3">
        <set pos="18:8">
          <expr pos="18:8" pos1="18:9">
            <number text="1" pos="18:9"/>
          </expr>
          <expr pos="18:11" pos1="18:12">
            <number text="2" pos="18:12"/>
          </expr>
        </set>
        <compoundstmt pos="18:14">
          <assignstmt pos="18:14">
            <dsgn pos="18:14">
              <node text="b" pos="18:15"/>
            </dsgn>
            <expr pos="18:18" pos1="18:19">
              <number text="1" pos="18:19"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </caseselector>
      <compoundstmt pos="19:14">
        <assignstmt pos="19:14">
          <dsgn pos="19:14">
            <node text="b" pos="19:15"/>
          </dsgn>
          <expr pos="19:18" pos1="19:19">
            <number text="0" pos="19:19"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </casestmt>
    <repeatstmt pos="21:1">
      <compoundstmt pos="21:3">
        <assignstmt pos="22:3">
          <dsgn pos="22:3">
            <node text="a" pos="22:4"/>
          </dsgn>
          <modificator text="-" pos="22:6"/>
          <expr pos="22:8" pos1="22:9">
            <number text="1" pos="22:9"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="23:12" pos1="23:17">
        <dsgn pos="23:12">
          <node text="a" pos="23:13"/>
        </dsgn>
        <op text="&#62;" pos="23:15"/>
        <number text="0" pos="23:17"/>
      </expr>
      <inverse text="" pos="23:17"/>
    </repeatstmt>
    <vbforstmt pos="24:1">
      <ident text="i" pos="24:6"/>
      <expr pos="24:9" pos1="24:10">
        <number text="1" pos="24:10"/>
      </expr>
      <expr pos="24:14" pos1="24:16">
        <number text="10" pos="24:16"/>
      </expr>
      <expr pos="24:22" pos1="24:23">
        <number text="2" pos="24:23"/>
      </expr>
      <compoundstmt pos="25:3">
        <assignstmt pos="25:3">
          <dsgn pos="25:3">
            <node text="b" pos="25:4"/>
          </dsgn>
          <expr pos="25:7" pos1="25:24">
            <dsgn pos="25:7">
              <node text="b" pos="25:8"/>
            </dsgn>
            <op text="strcat" pos="25:10"/>
            <string text="'x'" pos="25:14"/>
            <op text="div" pos="25:16"/>
            <number text="2" pos="25:18"/>
            <op text="mod" pos="25:22"/>
            <number text="3" pos="25:24"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </vbforstmt>
    <whilestmt pos="27:1">
      <expr pos="27:7" pos1="27:12">
        <dsgn pos="27:7">
          <node text="a" pos="27:8"/>
        </dsgn>
        <op text="&#60;" pos="27:10"/>
        <number text="3" pos="27:12"/>
      </expr>
      <compoundstmt pos="27:12">
        <callstmt pos="28:3">
          <dsgn pos="28:3">
            <node text="a" pos="28:4"/>
          </dsgn>
          <modificator text="+" pos="28:6"/>
        </callstmt>
      </compoundstmt>
    </whilestmt>
    <trystmt pos="30:1">
      <compoundstmt pos="30:4">
        <assignstmt pos="31:3">
          <assignstmt pos="31:7">
            <dsgn pos="31:7">
              <node text="o" pos="31:8"/>
            </dsgn>
            <expr pos="31:11" pos1="31:20">
              <new pos="31:11">
                <dsgn pos="31:15">
                  <node text="TList" pos="31:20"/>
                </dsgn>
              </new>
            </expr>
          </assignstmt>
        </assignstmt>
      </compoundstmt>
      <exceptstmt pos="32:6">
        <compoundstmt pos="32:6">
          <delete pos="33:3">
            <dsgn pos="33:10">
              <node text="o" pos="33:11"/>
            </dsgn>
          </delete>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <with pos="35:1">
      <dsgn pos="35:6">
        <node text="Form1" pos="35:11"/>
      </dsgn>
      <compoundstmt pos="36:3">
        <assignstmt pos="36:3">
          <dsgn pos="36:3">
            <node text="Caption" pos="36:10"/>
          </dsgn>
          <expr pos="36:13" pos1="37:10">
            <string text="'t'" pos="36:16"/>
            <op text="strcat" pos="37:6"/>
            <string text="'u'" pos="37:10"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </with>
    <assignstmt pos="39:1">
      <dsgn pos="39:1">
        <node text="p" pos="39:2"/>
      </dsgn>
      <expr pos="39:5" pos1="39:19">
        <dsgn pos="39:5">
          <addr text="AddressOf" pos="39:14"/>
          <node text="Show" pos="39:19"/>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
