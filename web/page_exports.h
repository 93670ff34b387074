#pragma once
// The functions the page's script calls, in C linkage for the WebAssembly module's exports.
// Texts go in as NUL-terminated UTF-8 (a form's fields separated by LF) and come back as one
// JSON object, held by the module until the next call. One run state lives in the module for
// as long as it is loaded, shared by both forms.

extern "C" {

// {"ran":bool,"result":"...","fields":[{"asked":bool,"message":"..."}...]} for the six
// fields, in the form's order.
const char* torivect_over_refraction(const char* fields);
// The same for the four fields, and after a pass "vectors": the t0 and t1 readings as the
// pass left them in the run state, [m0,a0,m1,a1] (plus-cylinder magnitudes, axes in radians;
// null for a value that is no finite number), for the diagram.
const char* torivect_change(const char* fields);
// {"ran":bool,"rows":n,"message":"..."}: the batch run of the data file named, the output
// data file written under outputName.
const char* torivect_batch(const char* inputName, const char* outputName);
// {"ran":bool,"message":"..."} after torivect-report's run on the files (LF-separated names
// in the working directory) and the options text; a report that fails ends the module's run
// as the tool ends (its message on standard error).
const char* torivect_report(const char* files, const char* options);
}
