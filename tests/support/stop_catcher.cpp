#include "support/stop_catcher.h"

#include "textio/data_file.h"

namespace torivect::testing {
namespace {

// The handler is a plain function: what it does is the innermost living catcher's choice.
AtStop currentAtStop = AtStop::Unwind;

void act(const StopEvent& stop) {
  switch (currentAtStop) {
  case AtStop::Unwind:
    break;
  case AtStop::CloseFileThenUnwind:
    closeOpenDataFile();
    break;
  case AtStop::ReportThenUnwind:
    writeStopReport(stop);
    break;
  }
}

void copyAndUnwind(const StopEvent& stop) {
  CaughtStop caught;
  caught.kind = stop.kind;
  caught.exitStatus = stop.exitStatus;
  caught.cause = stop.cause;
  if (stop.kind == StopKind::OutOfMemory) {
    act(stop); // with no memory to spare: nothing is copied (the exception has its own pool)
    throw caught;
  }
  caught.problem = std::string(stop.problem);
  caught.operation = std::string(stop.where.operation);
  caught.detail = std::string(stop.where.detail);
  caught.channel = stop.where.channel;
  caught.hasFileName = stop.where.hasFileName;
  caught.fileName = std::string(stop.where.fileName);
  caught.lineNumber = stop.where.lineNumber;
  caught.itemNumber = stop.where.itemNumber;
  caught.found = std::string(stop.where.found);
  caught.locationLine = formatLocationLine(stop.where);
  act(stop);
  throw caught;
}

} // namespace

StopCatcher::StopCatcher(AtStop atStop)
    : before(setStopHandler(copyAndUnwind)), outerAtStop(currentAtStop) {
  currentAtStop = atStop;
}

StopCatcher::~StopCatcher() {
  currentAtStop = outerAtStop;
  setStopHandler(before);
}

std::optional<CaughtStop> StopCatcher::run(const std::function<void()>& step) const {
  try {
    step();
  } catch (const CaughtStop& stop) {
    return stop;
  }
  return std::nullopt;
}

} // namespace torivect::testing
