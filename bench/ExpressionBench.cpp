// The code command's expression text on the common variables (no character), over a flat text of
// 4 KB and over hostile texts of about 400 KB that a stage file may carry: 200,000 nested groups,
// nested calls of rand (each with a second argument), nested parentheses of words that are not calls,
// and many groups side by side. The reading is meant to take the time of the text's length, whatever
// the nesting: a 400 KB text within 100 times the flat 4 KB one.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "data/player/cPlayState.h"
#include "game/events/Expression.h"
#include "platform/sdl/Headless.h"
#include "support/MesBox.h"
#include "support/Random.h"

namespace {

constexpr size_t HOSTILE_SIZE = 400 * 1024;

int QuietBox(const std::string&, const std::string&, UINT) { return IDOK; }

// Arithmetic on the common variables, about 4 KB.
std::string FlatText() {
    std::string text = "C1 = 1";
    while (text.size() < 4096) text += " + C2 * 3 - C3 / 2";
    return text;
}

std::string NestedGroups() { return "C1 = " + std::string(200000, '(') + "5" + std::string(200000, ')'); }

// rand(rand(... rand(1, 6) ..., 6), 6)
std::string NestedCalls() {
    const size_t depth = HOSTILE_SIZE / 9;
    std::string text = "C1 = ";
    for (size_t i = 0; i < depth; ++i) text += "rand(";
    text += "1, 6";
    for (size_t i = 1; i < depth; ++i) text += "), 6";
    return text + ")";
}

// f(f(... f() ...)): one word whose parentheses are no call.
std::string NestedWords() {
    std::string text = "C1 = ";
    for (size_t i = 0; i < HOSTILE_SIZE / 3; ++i) text += "f(";
    return text + std::string(HOSTILE_SIZE / 3, ')');
}

// (1) + (2) + ... : each group replaced by its value in the text around it.
std::string ManyGroups() {
    std::string text = "C1 = (0)";
    while (text.size() < HOSTILE_SIZE) text += " + (C2 * 2)";
    return text;
}

void BM_Expression(benchmark::State& state, const std::function<std::string()>& make) {
    platform::SetHeadless(true);
    SetMesBoxRoute(QuietBox);
    recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
    const std::string text = make();
    for (auto _ : state) {
        CrtSrand(1);
        benchmark::DoNotOptimize(EvalExpression(text, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK_CAPTURE(BM_Expression, Flat4K, FlatText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Expression, NestedGroups400K, NestedGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Expression, NestedCalls400K, NestedCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Expression, NestedWords400K, NestedWords)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Expression, ManyGroups400K, ManyGroups)->Unit(benchmark::kMicrosecond);

}  // namespace
