#pragma once
// Leak reports under AddressSanitizer, kept about our own code.
//
// System libraries the renderer loads keep a few allocations until exit by
// design (fontconfig's parsed configuration, Mesa's driver state). The
// sanitized test suites report every leak at exit, so their known ones are
// suppressed by library name (the suppression list lives beside this
// header). Mesa's driver is unloaded before the report, which would leave
// its frames nameless: PinGlDriverModules keeps the loaded driver modules
// mapped so the report can still name, and the suppressions match, them.
// Both do nothing in a build without AddressSanitizer.
namespace engine {

void PinGlDriverModules();

}  // namespace engine
