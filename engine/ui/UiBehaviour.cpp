/*
 * Holds the process-wide UI epoch, which starts at 1 and goes up by one per bump, so a number
 * stored earlier reveals a later change.
 */
#include "engine/ui/UiBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::uint64_t g_epoch = 1;
}  // namespace

std::uint64_t UiEpoch() { return g_epoch; }
void BumpUiEpoch() { ++g_epoch; }

UiBehaviour::UiBehaviour() { BumpUiEpoch(); }
UiBehaviour::~UiBehaviour() { BumpUiEpoch(); }

RectTransform* UiBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace engine
