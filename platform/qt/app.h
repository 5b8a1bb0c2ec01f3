// The one QApplication of the process, made on first use so that the
// program never has to know about Qt.
#pragma once

namespace plat::qt {
void ensureApp();
}
