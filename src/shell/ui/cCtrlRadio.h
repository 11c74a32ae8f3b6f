#pragma once
// A radio button bound to an int: the button stands for one value of it.
#include "shell/ui/cControl.h"

class cCtrlRadio : public cControl {
public:
    cCtrlRadio() { m_nType = TYPE_RADIO; }
    void DataToCtrl() override;
    // A checked button stores its value; an unchecked one leaves the int alone.
    void CtrlToData() override;

    int* m_pnValue = nullptr;
    int m_nValue = 0;
};
