// The constants of one build; compiled once per model with its definitions.
#include "ModelConfig.h"

static_assert(sizeof(VEXLOR_MODEL_NAME) <= 12, "model names fit their 12-byte slot");
static_assert(VEXLOR_DPI == 300 || VEXLOR_DPI == 203, "two resolution groups exist");

namespace {
constexpr char kName[12] = VEXLOR_MODEL_NAME;
}

const ModelConfig g_Model = MakeModelConfig(kName, VEXLOR_MODEL_CODE, VEXLOR_DPI);
