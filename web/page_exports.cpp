/*
 * Takes the page's texts, runs a form pass, the batch run or a report on them, and answers in
 * JSON. The exported functions build their object without its last brace; finish closes it and
 * puts it in the one reply buffer, so a pointer returned earlier goes stale with the next reply.
 * The two forms work on the same run state; the batch and the report do not touch it.
 */
#include "web/page_exports.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "web/page_batch.h"
#include "web/page_passes.h"
#include "web/page_report.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <sys/stat.h>
// Keeps the linker from dropping functions that nothing in the module calls, and exports them.
#define TORIVECT_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define TORIVECT_EXPORT
#endif

namespace {

using namespace torivect;
using namespace torivect::web;

RunState& pageState() {
  static RunState state;
  return state;
}

std::string& reply() {
  static std::string text;
  return text;
}

void appendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char c : text) {
    // Working on bytes lets UTF-8 sequences pass through whole. The cast matters where char is
    // signed: a byte such as 0xC3 would otherwise be negative and be escaped as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  json += '"';
}

// A float for drawing: finite values with all their digits, others as null.
void appendJsonNumber(std::string& json, float value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) {
    json += "null";
    return;
  }
  char text[32];
  // Nine significant digits are enough to give the same float back: 0.1f is written 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  json += text;
}

template <std::size_t N> std::array<std::string, N> splitFields(const char* text) {
  std::array<std::string, N> fields;
  std::string_view rest = text == nullptr ? "" : text;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t end = rest.find('\n');
    fields[i] = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return fields;
}

// The object is left open so that torivect_change can add its vectors before finish.
std::string passJson(const PassOutcome& outcome) {
  std::string json = "{\"ran\":";
  json += outcome.ran ? "true" : "false";
  json += ",\"result\":";
  appendJsonString(json, outcome.result);
  json += ",\"fields\":[";
  for (std::size_t i = 0; i < outcome.fields.size(); ++i) {
    json += i == 0 ? "{\"asked\":" : ",{\"asked\":";
    json += outcome.fields[i].asked ? "true" : "false";
    json += ",\"message\":";
    appendJsonString(json, outcome.fields[i].message);
    json += '}';
  }
  json += ']';
  return json;
}

// The files the runs create are the user's to read back: emscripten starts with the mask
// 0777, which would leave them without any permission, so the in-memory file system gets the
// mask a shell commonly has.
void userFileMask() {
#ifdef __EMSCRIPTEN__
  ::umask(022);
#endif
}

const char* finish(std::string json) {
  json += '}';
  reply() = std::move(json);
  return reply().c_str();
}

} // namespace

extern "C" {

TORIVECT_EXPORT const char* torivect_over_refraction(const char* fields) {
  const PassOutcome outcome =
      overRefractionPass(pageState(), splitFields<kOverRefractionFields>(fields));
  return finish(passJson(outcome));
}

TORIVECT_EXPORT const char* torivect_change(const char* fields) {
  RunState& state = pageState();
  const PassOutcome outcome = changePass(state, splitFields<kChangeFields>(fields));
  std::string json = passJson(outcome);
  // A refused pass leaves the state's earlier readings in place, so they are sent only after a
  // pass that ran.
  if (outcome.ran) {
    const Spherocylinder& t0 = state.t0Reading();
    const Spherocylinder& t1 = state.t1Reading();
    json += ",\"vectors\":[";
    appendJsonNumber(json, t0.cylinder);
    json += ',';
    appendJsonNumber(json, t0.axis);
    json += ',';
    appendJsonNumber(json, t1.cylinder);
    json += ',';
    appendJsonNumber(json, t1.axis);
    json += ']';
  }
  return finish(std::move(json));
}

TORIVECT_EXPORT const char* torivect_batch(const char* inputName, const char* outputName) {
  userFileMask();
  const BatchOutcome outcome = runBatch(inputName, outputName);
  std::string json = "{\"ran\":";
  json += outcome.ran ? "true" : "false";
  json += ",\"rows\":" + std::to_string(outcome.rows) + ",\"message\":";
  appendJsonString(json, outcome.message);
  return finish(std::move(json));
}

TORIVECT_EXPORT const char* torivect_report(const char* files, const char* options) {
  userFileMask();
  std::vector<std::string> names;
  std::string_view rest = files;
  // An LF at the end adds no name, but two in a row give an empty one, which reportCommand
  // refuses.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    names.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const ReportCommand command = reportCommand(names, options);
  std::string json = "{\"ran\":";
  if (!command.accepted) {
    json += "false,\"message\":";
    appendJsonString(json, command.message);
    return finish(std::move(json));
  }
  // mkdir also fails when the folder is already there, and the run is then refused with the
  // system's text. Under the mask 022 the mode 0777 becomes 0755.
  if (::mkdir(command.folder.c_str(), 0777) != 0) {
    json += "false,\"message\":";
    appendJsonString(json, command.folder + ": " + std::strerror(errno));
    return finish(std::move(json));
  }
  const int status = runReportCommand(command.arguments);
  json += status == 0 ? "true" : "false";
  json += ",\"message\":\"\",\"folder\":";
  appendJsonString(json, command.folder);
  return finish(std::move(json));
}
}
