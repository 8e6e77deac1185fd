#include "server/Server.h"

namespace server {
void install() {}
}  // namespace server
