#include "hart/hart_base.h"

namespace tv {

void THART_Base::ReadCommand0(Msg_t Msg) {
  (void)Msg;  // the identity is read before any dispatch
  Raise(On_Command_0_Reply);
}

void THART_Base::Dispatch(Msg_t Msg) {
  const CommandRow* row = FindCommand(Cmd);
  if (row != nullptr && row->Reader != nullptr) (this->*row->Reader)(Msg);
}

}  // namespace tv
