#include "dialogs/data_file_batch.h"

namespace torivect {

void DataFileBatch(RunState&) {}

} // namespace torivect
