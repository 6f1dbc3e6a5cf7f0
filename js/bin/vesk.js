#!/usr/bin/env node
// `npx vesk`: the UCI engine on standard input and output, for any GUI or match runner.
require('../vesk.js');
