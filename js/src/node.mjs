// createEngine in Node for import: the function of the package's CommonJS entry, node.cjs.
import node from './node.cjs';

export const createEngine = node.createEngine;
