// Analytics event queues and batch sending.
#include "sdk/VornCore.h"

namespace vorn {

void VornCoreBase::SendEventQueue() {}
void VornCoreBase::SendEventQueueNow() {}

}  // namespace vorn
