#pragma once
// A check box bound to an int: checked is 1.
#include "shell/ui/cControl.h"

class cCtrlCheck : public cControl {
public:
    cCtrlCheck() { m_nType = TYPE_CHECK; }
    void DataToCtrl() override;
    void CtrlToData() override;

    int* m_pnValue = nullptr;
};
