#pragma once
// Japanese message boxes that work in full screen too.
#include <string>

#include "platform/Types.h"
#include "support/StrFormat.h"

// While the display runs full screen the graphics library shows boxes over its own picture; it
// installs that route here (nullptr removes it) and the system box is used otherwise.
using MesBoxRoute = int (*)(const std::string& text, const std::string& caption, UINT type);
void SetMesBoxRoute(MesBoxRoute route);

int MesBox(const std::string& text, const std::string& caption, UINT type);
int ErrorBox(const std::string& text);
int ErrorBoxF(const char* format, ...) RT_PRINTF(1, 2);
int DebugBoxF(const char* format, ...) RT_PRINTF(1, 2);
// "メモリが不足しています！", then the fatal stop.
void OutOfMemoryExit();
