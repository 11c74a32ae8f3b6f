#pragma once
// A screen effect: how the whole picture of play is transformed while the effect runs. Start-up
// prepares a forward and a reversed template per definition, as for the character effects.
#include <cstdint>

class cScrEffectData;

class cScrEffect {
public:
    // Prepares the template of definition id from the definition table (reversed 0) or from its
    // working copy (reversed 1), exchanging that copy's start and end values as it goes.
    void InitFromDef(int32_t id, int32_t reversed);
    // The prepared values of a template: its definition, values, step, counters and time.
    void CopyFrom(const cScrEffect& source);
    // Starts definition id: runMode 0 forward, 1 reversed, 2 forward and then back; loop repeats the
    // passes. An id outside the tables is reported and template 0 is used.
    void Start(int32_t id, int32_t runMode, int32_t loop);
    // The next pass: a back-and-forth effect turns round.
    void Restart();
    // One frame from a to b (the handler names them: the start and end values, or 0 and the time) by
    // `step`; 1 when the effect has ended. The value has passed b once its whole part has.
    int Advance(int32_t a, int32_t b, double step);
    // The kind of the running effect, 0 when none runs.
    int32_t Kind() const;

    int16_t m_nId = 0;
    cScrEffectData* m_pDef = nullptr;
    int32_t m_nRunMode = 0;
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nPhase = 0;
    double m_dValue = 0;
    double m_dShift = 0;  // the offset of a shake
    double m_dStep = 0;
    int32_t m_nI1 = 0;
    int32_t m_nI2 = 0;
    int32_t m_bTimed = 0;  // start and end are equal: the effect runs for its time alone
    double m_dElapsed = 0;
    int32_t m_nTime = 0;
};
