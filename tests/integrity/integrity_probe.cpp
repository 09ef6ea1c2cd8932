// A tiny program that checks its own file at start exactly as quorvex does,
// so the self-check is tested on a real stamped executable without the window.
#include "integrity/self_check.h"

int main() {
  if (!quorvex::StartAllowed(quorvex::CheckOwnExecutable())) {
    return quorvex::kRefusedStartExitStatus;
  }
  return 0;
}
