#include "hart/hart_base.h"

namespace tv {

void THART_Base::Dispatch(Msg_t Msg) {
  switch (Cmd) {
    case 0:
      Raise(On_Command_0_Reply);
      break;
    case 1:
      ReadCommand1(Msg);
      break;
    case 2:
      ReadCommand2(Msg);
      break;
    case 3:
      ReadCommand3(Msg);
      break;
    case 6:
      ReadCommand6(Msg);
      break;
    case 7:
      ReadCommand7(Msg);
      break;
    case 12:
      ReadCommand12(Msg);
      break;
    case 13:
      ReadCommand13(Msg);
      break;
    case 14:
      ReadCommand14(Msg);
      break;
    case 15:
      ReadCommand15(Msg);
      break;
    case 16:
      ReadCommand16(Msg);
      break;
    case 17:
      ReadCommand17(Msg);
      break;
    case 18:
      ReadCommand18(Msg);
      break;
    case 19:
      ReadCommand19(Msg);
      break;
    case 20:
      ReadCommand20(Msg);
      break;
    case 21:
      ReadCommand21(Msg);
      break;
    case 22:
      ReadCommand22(Msg);
      break;
    case 34:
      ReadCommand34(Msg);
      break;
    case 35:
      ReadCommand35(Msg);
      break;
    case 36:
      ReadCommand36(Msg);
      break;
    case 37:
      ReadCommand37(Msg);
      break;
    case 38:
      ReadCommand38(Msg);
      break;
    case 40:
      ReadCommand40(Msg);
      break;
    case 42:
      ReadCommand42(Msg);
      break;
    case 44:
      ReadCommand44(Msg);
      break;
    case 47:
      ReadCommand47(Msg);
      break;
    case 48:
      ReadCommand48(Msg);
      break;
    case 59:
      ReadCommand59(Msg);
      break;
    case 123:
      ReadCommand123(Msg);
      break;
    case 124:
      ReadCommand124(Msg);
      break;
    case 125:
      ReadCommand125(Msg);
      break;
    case 127:
      ReadCommand127(Msg);
      break;
    case 128:
      ReadCommand128(Msg);
      break;
    case 129:
      ReadCommand129(Msg);
      break;
    case 130:
      ReadCommand130(Msg);
      break;
    case 131:
      ReadCommand131(Msg);
      break;
    case 132:
      ReadCommand132(Msg);
      break;
    case 133:
      ReadCommand133(Msg);
      break;
    case 134:
      ReadCommand134(Msg);
      break;
    case 136:
      ReadCommand136(Msg);
      break;
    case 137:
      ReadCommand137(Msg);
      break;
    case 140:
      ReadCommand140(Msg);
      break;
    case 141:
      ReadCommand141(Msg);
      break;
    case 147:
      ReadCommand147(Msg);
      break;
    case 148:
      ReadCommand148(Msg);
      break;
    case 149:
      ReadCommand149(Msg);
      break;
    case 150:
      ReadCommand150(Msg);
      break;
    case 151:
      ReadCommand151(Msg);
      break;
    case 152:
      ReadCommand152(Msg);
      break;
    case 160:
      ReadCommand160(Msg);
      break;
    case 161:
      ReadCommand161(Msg);
      break;
    case 199:
      ReadCommand199(Msg);
      break;
    case 200:
      ReadCommand200(Msg);
      break;
    case 201:
      ReadCommand201(Msg);
      break;
    case 202:
      ReadCommand202(Msg);
      break;
    case 203:
      ReadCommand203(Msg);
      break;
    case 204:
      ReadCommand204(Msg);
      break;
    case 205:
      ReadCommand205(Msg);
      break;
    default:
      break;  // no reader: accepted and decoded no further
  }
}

}  // namespace tv
