#pragma once
// Key conditions of flows tested against an input device.
class cInputDevice;
class cKeyCondData;

// The condition against what the device holds now: each tested key by whether it is pressed this
// frame, combined by the condition's rule, without held times and without mirroring.
bool TestKeyNow(const cInputDevice& device, const cKeyCondData& cond);
