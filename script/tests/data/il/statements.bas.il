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
    <assignstmt pos="1:9">
      <dsgn pos="1:9">
        <node text="x" pos="1:10"/>
      </dsgn>
      <modificator text="+" pos="1:12"/>
      <expr pos="1:14" pos1="1:15">
        <number text="2" pos="1:15"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:18">
      <dsgn pos="1:18">
        <node text="x" pos="1:19"/>
      </dsgn>
      <modificator text="-" pos="1:21"/>
      <expr pos="1:23" pos1="1:24">
        <number text="3" pos="1:24"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:27">
      <dsgn pos="1:27">
        <node text="x" pos="1:28"/>
      </dsgn>
      <modificator text="*" pos="1:30"/>
      <expr pos="1:32" pos1="1:33">
        <number text="4" pos="1:33"/>
      </expr>
    </assignstmt>
    <assignstmt pos="1:36">
      <dsgn pos="1:36">
        <node text="x" pos="1:37"/>
      </dsgn>
      <modificator text="/" pos="1:39"/>
      <expr pos="1:41" pos1="1:42">
        <number text="5" pos="1:42"/>
      </expr>
    </assignstmt>
    <callstmt pos="2:1">
      <dsgn pos="2:1">
        <node text="x" pos="2:2"/>
      </dsgn>
      <modificator text="+" pos="2:4"/>
    </callstmt>
    <callstmt pos="2:7">
      <dsgn pos="2:7">
        <node text="x" pos="2:8"/>
      </dsgn>
      <modificator text="-" pos="2:10"/>
    </callstmt>
    <assignstmt pos="3:1">
      <assignstmt pos="3:5">
        <dsgn pos="3:5">
          <node text="o" pos="3:6"/>
        </dsgn>
        <expr pos="3:9" pos1="3:18">
          <new pos="3:9">
            <dsgn pos="3:13">
              <node text="TList" pos="3:18"/>
            </dsgn>
          </new>
        </expr>
      </assignstmt>
    </assignstmt>
    <ifstmt pos="4:1">
      <expr pos="4:4" pos1="4:9">
        <dsgn pos="4:4">
          <node text="x" pos="4:5"/>
        </dsgn>
        <op text="&#62;" pos="4:7"/>
        <number text="0" pos="4:9"/>
      </expr>
      <thenstmt pos="4:15">
        <assignstmt pos="4:15">
          <dsgn pos="4:15">
            <node text="y" pos="4:16"/>
          </dsgn>
          <expr pos="4:19" pos1="4:20">
            <number text="1" pos="4:20"/>
          </expr>
        </assignstmt>
        <assignstmt pos="4:23">
          <dsgn pos="4:23">
            <node text="z" pos="4:24"/>
          </dsgn>
          <expr pos="4:27" pos1="4:28">
            <number text="2" pos="4:28"/>
          </expr>
        </assignstmt>
      </thenstmt>
    </ifstmt>
    <ifstmt pos="5:1">
      <expr pos="5:4" pos1="5:9">
        <dsgn pos="5:4">
          <node text="x" pos="5:5"/>
        </dsgn>
        <op text="=" pos="5:7"/>
        <number text="1" pos="5:9"/>
      </expr>
      <thenstmt pos="6:3">
        <compoundstmt pos="6:3">
          <assignstmt pos="6:3">
            <dsgn pos="6:3">
              <node text="y" pos="6:4"/>
            </dsgn>
            <expr pos="6:7" pos1="6:8">
              <number text="1" pos="6:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </thenstmt>
      <elsestmt pos="7:1">
        <ifstmt pos="7:1">
          <expr pos="7:8" pos1="7:13">
            <dsgn pos="7:8">
              <node text="x" pos="7:9"/>
            </dsgn>
            <op text="=" pos="7:11"/>
            <number text="2" pos="7:13"/>
          </expr>
          <thenstmt pos="8:3">
            <compoundstmt pos="8:3">
              <assignstmt pos="8:3">
                <dsgn pos="8:3">
                  <node text="y" pos="8:4"/>
                </dsgn>
                <expr pos="8:7" pos1="8:8">
                  <number text="2" pos="8:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </thenstmt>
          <elsestmt pos="9:1">
            <ifstmt pos="9:1">
              <expr pos="9:8" pos1="9:13">
                <dsgn pos="9:8">
                  <node text="x" pos="9:9"/>
                </dsgn>
                <op text="=" pos="9:11"/>
                <number text="3" pos="9:13"/>
              </expr>
              <thenstmt pos="10:3">
                <compoundstmt pos="10:3">
                  <assignstmt pos="10:3">
                    <dsgn pos="10:3">
                      <node text="y" pos="10:4"/>
                    </dsgn>
                    <expr pos="10:7" pos1="10:8">
                      <number text="3" pos="10:8"/>
                    </expr>
                  </assignstmt>
                </compoundstmt>
              </thenstmt>
              <elsestmt pos="11:1">
                <compoundstmt pos="12:3">
                  <assignstmt pos="12:3">
                    <dsgn pos="12:3">
                      <node text="y" pos="12:4"/>
                    </dsgn>
                    <expr pos="12:7" pos1="12:8">
                      <number text="0" pos="12:8"/>
                    </expr>
                  </assignstmt>
                </compoundstmt>
              </elsestmt>
            </ifstmt>
          </elsestmt>
        </ifstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="14:1">
      <expr pos="14:13" pos1="14:14">
        <dsgn pos="14:13">
          <node text="x" pos="14:14"/>
        </dsgn>
      </expr>
      <caseselector pos="15:3">
        <set pos="15:8">
          <expr pos="15:8" pos1="15:9">
            <number text="1" pos="15:9"/>
          </expr>
        </set>
        <compoundstmt pos="15:10">
          <assignstmt pos="16:5">
            <dsgn pos="16:5">
              <node text="y" pos="16:6"/>
            </dsgn>
            <expr pos="16:9" pos1="16:10">
              <number text="1" pos="16:10"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </caseselector>
      <caseselector pos="17:3">
        <set pos="17:8">
          <expr pos="17:8" pos1="17:9">
            <number text="2" pos="17:9"/>
          </expr>
          <expr pos="17:11" pos1="17:12">
            <number text="4" pos="17:12"/>
          </expr>
          <range text="." pos="17:14"/>
          <expr pos="17:14" pos1="17:15">
            <number text="6" pos="17:15"/>
          </expr>
        </set>
        <compoundstmt pos="17:17">
          <assignstmt pos="17:17">
            <dsgn pos="17:17">
              <node text="y" pos="17:18"/>
            </dsgn>
            <expr pos="17:21" pos1="17:22">
              <number text="2" pos="17:22"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </caseselector>
      <compoundstmt pos="18:14">
        <assignstmt pos="18:14">
          <dsgn pos="18:14">
            <node text="y" pos="18:15"/>
          </dsgn>
          <expr pos="18:18" pos1="18:19">
            <number text="0" pos="18:19"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </casestmt>
    <repeatstmt pos="20:1">
      <compoundstmt pos="20:3">
        <assignstmt pos="21:3">
          <dsgn pos="21:3">
            <node text="x" pos="21:4"/>
          </dsgn>
          <expr pos="21:7" pos1="21:12">
            <dsgn pos="21:7">
              <node text="x" pos="21:8"/>
            </dsgn>
            <op text="-" pos="21:10"/>
            <number text="1" pos="21:12"/>
          </expr>
        </assignstmt>
        <ifstmt pos="22:3">
          <expr pos="22:6" pos1="22:11">
            <dsgn pos="22:6">
              <node text="x" pos="22:7"/>
            </dsgn>
            <op text="=" pos="22:9"/>
            <number text="5" pos="22:11"/>
          </expr>
          <thenstmt pos="22:17">
            <continue pos="22:17"/>
          </thenstmt>
        </ifstmt>
      </compoundstmt>
      <expr pos="23:12" pos1="23:18">
        <dsgn pos="23:12">
          <node text="x" pos="23:13"/>
        </dsgn>
        <op text="&#60;=" pos="23:16"/>
        <number text="0" pos="23:18"/>
      </expr>
    </repeatstmt>
    <vbforstmt pos="24:1">
      <ident text="i" pos="24:6"/>
      <expr pos="24:9" pos1="24:10">
        <number text="1" pos="24:10"/>
      </expr>
      <expr pos="24:14" pos1="24:16">
        <number text="10" pos="24:16"/>
      </expr>
      <compoundstmt pos="25:3">
        <ifstmt pos="25:3">
          <expr pos="25:6" pos1="25:11">
            <dsgn pos="25:6">
              <node text="i" pos="25:7"/>
            </dsgn>
            <op text="&#62;" pos="25:9"/>
            <number text="5" pos="25:11"/>
          </expr>
          <thenstmt pos="25:17">
            <break pos="25:17"/>
          </thenstmt>
        </ifstmt>
      </compoundstmt>
    </vbforstmt>
    <whilestmt pos="27:1">
      <expr pos="27:7" pos1="27:13">
        <dsgn pos="27:7">
          <node text="x" pos="27:8"/>
        </dsgn>
        <op text="&#60;" pos="27:10"/>
        <number text="10" pos="27:13"/>
      </expr>
      <compoundstmt pos="27:13">
        <callstmt pos="28:3">
          <dsgn pos="28:3">
            <node text="x" pos="28:4"/>
          </dsgn>
          <modificator text="+" pos="28:6"/>
        </callstmt>
      </compoundstmt>
    </whilestmt>
    <trystmt pos="30:1">
      <compoundstmt pos="30:4">
        <delete pos="31:3">
          <dsgn pos="31:10">
            <node text="o" pos="31:11"/>
          </dsgn>
        </delete>
      </compoundstmt>
      <finallystmt pos="32:8">
        <compoundstmt pos="32:8">
          <assignstmt pos="33:3">
            <dsgn pos="33:3">
              <node text="o" pos="33:4"/>
            </dsgn>
            <expr pos="33:7" pos1="33:8">
              <number text="0" pos="33:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </finallystmt>
    </trystmt>
    <with pos="35:1">
      <dsgn pos="35:6">
        <node text="Form1" pos="35:11"/>
        <node text="Grid" pos="35:16"/>
      </dsgn>
      <compoundstmt pos="36:3">
        <assignstmt pos="36:3">
          <dsgn pos="36:3">
            <node text="Caption" pos="36:10"/>
          </dsgn>
          <expr pos="36:13" pos1="36:16">
            <string text="'x'" pos="36:16"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </with>
    <function pos="38:1">
      <name text="F" pos="38:11"/>
      <parameters pos="38:11"/>
      <compoundstmt pos="39:3">
        <return pos="39:3"/>
      </compoundstmt>
      <exit pos="40:5"/>
    </function>
    <exit pos="41:1"/>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
