// placeholder until "go" lands
#include "uci/go.h"

void startSearch() {}
