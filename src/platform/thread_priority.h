// Worker threads that copy files yield to the user interface.
#pragma once

// Lowers the calling thread's scheduling priority (below normal); best effort.
void LowerThisThreadPriority();
