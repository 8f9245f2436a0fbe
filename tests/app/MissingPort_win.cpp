#include "AppFixture.h"

namespace tavrin::test {

// COMn is the system's own port here, and the Wine prefix these tests run in
// leads COM1 to COM4 nowhere (scripts/tavrin windows --test sets it so).
void AppFixture::MissingPort(int) const {}

}  // namespace tavrin::test
