// uci/go.h: the "go" handler and the time budget
#pragma once

void startSearch();
