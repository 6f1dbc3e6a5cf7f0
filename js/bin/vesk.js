#!/usr/bin/env node
// `npx vesk`: the UCI engine on standard input and output, for any GUI or match runner; the
// threaded engine, since Node always has the shared memory it needs.
require('../vesk-threads.js');
