// The game as a tree of positions. The root is the starting position and every other node
// the position after one move; a node's first child continues its line and the others are
// variations. rules.js decides what is legal and writes the SAN; this file only keeps the
// tree, and reads and writes it as PGN. A game is one of standard chess or of Chess960 from
// its start on: every node carries which, since castling is played and written differently.
import { Chess, StandardFen, isChess960Fen } from './rules.js';

export const StartFen = StandardFen;
export const UciMove = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/;

// The roster every exported game carries, in its fixed order, with the values for unknown.
const SevenTags = [['Event', '?'], ['Site', '?'], ['Date', '????.??.??'], ['Round', '?'],
                   ['White', '?'], ['Black', '?'], ['Result', '*']];
const Results = ['1-0', '0-1', '1/2-1/2', '*'];
// The suffixes a PGN may write in place of the first six NAGs.
const SuffixNags = { '!': 1, '?': 2, '!!': 3, '??': 4, '!?': 5, '?!': 6 };
export const NagText = { 1: '!', 2: '?', 3: '!!', 4: '??', 5: '!?', 6: '?!', 10: '=', 13: '∞',
                         14: '⩲', 15: '⩱', 16: '±', 17: '∓', 18: '+−', 19: '−+' };

let lastId = 0;

function makeNode(parent, fen, move, chess960) {
    return {
        id: ++lastId,
        parent,
        children: [],
        fen,
        chess960: parent ? parent.chess960 : chess960,
        // Counted from the game's first move, so that a position from a FEN keeps its numbers.
        ply: parent ? parent.ply + 1 : fenPly(fen),
        move,                 // { san, uci, from, to } of the move that led here; null at the root
        comment: '',          // after the move (at the root: before the first move)
        preComment: '',       // before the move, where a variation opens with a comment
        nags: [],
        evaluation: null,     // { cp } or { mate } from White's side, with the search's depth
    };
}

function fenPly(fen) {
    const fields = fen.split(' ');
    return Math.max(0, (Number(fields[5]) || 1) - 1) * 2 + (fields[1] === 'b' ? 1 : 0);
}

// A new game from a position (a checked FEN) with the given PGN tags. It is a Chess960 game
// when its Variant tag says so, or when its castling rights can only be Chess960's.
export function newTree(fen = StartFen, headers = {}) {
    const chess960 = /^(chess\s*960|fischerandom)$/i.test(headers.Variant ?? '') || isChess960Fen(fen);
    if (chess960) headers.Variant = 'Chess960';
    return { root: makeNode(null, fen, null, chess960), headers };
}

// The board of a node's position, with the rules of its game.
export function boardOf(node) {
    return new Chess(node.fen, { chess960: node.chess960 });
}

// Plays a move at a node: SAN, coordinates (e7e8n; castling as e1g1, or as the king taking
// its rook, e1h1, in Chess960) or { from, to, promotion }.
// The child it leads to (an existing one when the move was already there), or null when it
// is not legal there.
export function playMove(node, move) {
    const chess = boardOf(node);
    let played;
    try {
        const coordinates = typeof move === 'string' ? UciMove.exec(move) : null;
        played = chess.move(coordinates ? { from: coordinates[1], to: coordinates[2], promotion: coordinates[3] } : move);
    } catch {
        return null;
    }
    const known = node.children.find((child) => child.move.uci === played.lan);
    if (known) return known;
    const child = makeNode(node, chess.fen(), { san: played.san, uci: played.lan, from: played.from, to: played.to });
    node.children.push(child);
    return child;
}

// The nodes from the root to this one.
export function pathTo(node) {
    const path = [];
    for (let at = node; at; at = at.parent) path.push(at);
    return path.reverse();
}

export function rootOf(node) {
    while (node.parent) node = node.parent;
    return node;
}

// The last node of the line that continues from this one.
export function lineEnd(node) {
    while (node.children.length) node = node.children[0];
    return node;
}

// The main line, root first.
export function mainLine(tree) {
    const line = [tree.root];
    while (line[line.length - 1].children.length) line.push(line[line.length - 1].children[0]);
    return line;
}

export function isMainLine(node) {
    for (; node.parent; node = node.parent) if (node.parent.children[0] !== node) return false;
    return true;
}

// Takes a node and everything after it out of the tree.
export function removeNode(node) {
    const siblings = node.parent.children;
    siblings.splice(siblings.indexOf(node), 1);
}

// Makes the node's line the main line from its parent on.
export function promoteNode(node) {
    const siblings = node.parent.children;
    siblings.splice(siblings.indexOf(node), 1);
    siblings.unshift(node);
}

// The position command that sets the node's position in a UCI engine, with the moves that
// lead to it so that the engine sees repetitions.
export function positionCommand(node) {
    const path = pathTo(node);
    const moves = path.slice(1).map((at) => at.move.uci);
    const root = path[0].fen === StartFen ? 'position startpos' : `position fen ${path[0].fen}`;
    return moves.length ? `${root} moves ${moves.join(' ')}` : root;
}

// How the game stands at a node: null while it goes on, otherwise the result and why.
export function outcome(node) {
    const chess = boardOf(node);
    const turn = chess.turn();
    if (chess.isCheckmate()) return { result: turn === 'w' ? '0-1' : '1-0', text: `Checkmate: ${turn === 'w' ? 'Black' : 'White'} wins.` };
    if (chess.isStalemate()) return { result: '1/2-1/2', text: 'Stalemate: a draw.' };
    if (chess.isInsufficientMaterial()) return { result: '1/2-1/2', text: 'Draw: neither side can mate.' };
    if (chess.isDrawByFiftyMoves()) return { result: '1/2-1/2', text: 'Draw by the fifty-move rule.' };
    // Repetitions are the line's, which the tree knows.
    const key = (fen) => fen.split(' ').slice(0, 4).join(' ');
    const here = key(node.fen);
    if (pathTo(node).filter((at) => key(at.fen) === here).length >= 3) return { result: '1/2-1/2', text: 'Draw by threefold repetition.' };
    return null;
}

// The move as the move list shows it: "12. Nf3", "12… Nf3" where a black move opens a line.
export function moveNumber(node, withBlackNumber) {
    const number = Math.floor((node.ply - 1) / 2) + 1;
    if (node.ply % 2 === 1) return `${number}.`;
    return withBlackNumber ? `${number}…` : '';
}

// ---- Reading text: a PGN, a FEN with or without moves, or moves from the start -------------

// A game from whatever a player pastes: a PGN (with tags, comments, NAGs and variations),
// a FEN, a FEN followed by moves, a UCI position command, or moves from the start in SAN or
// coordinates. Throws an Error that says what could not be read.
export function readGameText(text) {
    text = text.trim();
    if (!text) throw new Error('Give a PGN, a FEN or a list of moves.');
    if (text.startsWith('[') || text.includes('{') || text.includes('(')) return readPgn(text);
    const uci = /^position\s+(startpos|fen\s+(.+?))(?:\s+moves\s+(.*))?$/s.exec(text);
    if (uci) return gameFromMoves(uci[2] ? checkedFen(uci[2]) : StartFen, uci[3] ?? '');
    const fields = text.split(/\s+/);
    if (fields[0].includes('/')) {
        // A FEN has four to six fields; whatever follows them is moves.
        let count = 4;
        while (count < 6 && count < fields.length && /^\d+$/.test(fields[count])) count++;
        return gameFromMoves(checkedFen(fields.slice(0, count).join(' ')), fields.slice(count).join(' '));
    }
    return readPgn(text);
}

function checkedFen(text) {
    const fields = text.trim().split(/\s+/);
    while (fields.length < 6) fields.push(fields.length === 4 ? '0' : '1');
    try {
        return new Chess(fields.join(' ')).fen();
    } catch (error) {
        throw new Error(`Not a FEN Vesk can take: ${error.message}`);
    }
}

function gameFromMoves(fen, moves) {
    const tree = newTree(fen);
    if (moves.trim()) readMoveText(tree, moves);
    return tree;
}

// The first game of a PGN text. Tags may be missing; a [FEN] tag sets the starting position.
export function readPgn(text) {
    const headers = {};
    const body = text.split(/\r?\n/).filter((line) => !line.startsWith('%')).join('\n');
    const tag = /\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]/y;
    let at = 0;
    for (;;) {
        while (/\s/.test(body[at] ?? '')) at++;
        tag.lastIndex = at;
        const found = tag.exec(body);
        if (!found) break;
        headers[found[1]] = found[2].replace(/\\(.)/g, '$1');
        at = tag.lastIndex;
    }
    const tree = newTree(headers.FEN ? checkedFen(headers.FEN) : StartFen, headers);
    delete headers.FEN;
    delete headers.SetUp;
    readMoveText(tree, body.slice(at));
    return tree;
}

// The tokens of PGN move text, in the order they are tried.
const Token = new RegExp([
    /\{([^}]*)\}/,                                 // 1 comment
    /;([^\n]*)/,                                   // 2 comment to the end of the line
    /(\()/, /(\))/,                                // 3, 4 variation
    /\$(\d+)/,                                     // 5 NAG
    /(1-0|0-1|1\/2-1\/2|\*)/,                      // 6 result
    /((?:O-O(?:-O)?|0-0(?:-0)?)[+#]?)/,            // 7 castling, which may be written with zeros
    /\d+\s*\.*/,                                   // move number
    /([!?]{1,2})/,                                 // 8 suffix annotation
    /([A-Za-z][A-Za-z0-9=+#\-]*)/,                 // 9 move
    /(\[)/,                                        // 10 a tag: the next game begins
].map((part) => part.source).join('|'), 'y');

// Reads PGN move text into the tree: the first line is the main line, each parenthesis a
// variation of the move before it. Comments go to the move before them (or, at the start
// of a line, to the move after them); "[%eval …]" in a comment is an evaluation.
function readMoveText(tree, text) {
    let node = tree.root;
    let opening = true;       // no move played yet in the current line
    let pending = '';         // a comment that waits for the line's first move
    const lines = [];
    for (let at = 0; ;) {
        while (at < text.length && /\s/.test(text[at])) at++;
        if (at >= text.length) break;
        Token.lastIndex = at;
        const token = Token.exec(text);
        if (!token) throw new Error(`Cannot read the PGN at "${text.slice(at, at + 20)}".`);
        at = Token.lastIndex;
        const [, comment, lineComment, open, close, nag, result, castle, suffix, move, nextGame] = token;
        if (comment !== undefined || lineComment !== undefined) {
            const words = readComment(comment ?? lineComment);
            if (opening && node.parent === null && !lines.length) {
                node.comment = joinComment(node.comment, words.text);
                if (words.evaluation) node.evaluation = words.evaluation;
            } else if (opening) {
                pending = joinComment(pending, words.text);
            } else {
                node.comment = joinComment(node.comment, words.text);
                if (words.evaluation) node.evaluation = words.evaluation;
            }
        } else if (open) {
            if (!node.parent) throw new Error('A variation in the PGN comes before any move.');
            lines.push(node);
            node = node.parent;
            opening = true;
        } else if (close) {
            if (!lines.length) throw new Error('The PGN closes a variation it never opened.');
            node = lines.pop();
            opening = false;
            pending = '';
        } else if (nag || suffix) {
            if (!node.parent || opening) continue;
            const value = nag ? Number(nag) : SuffixNags[suffix];
            if (value && !node.nags.includes(value)) node.nags.push(value);
        } else if (result || nextGame) {
            if (lines.length && result) continue;
            if (result && result !== '*' && !tree.headers.Result) tree.headers.Result = result;
            break;
        } else if (castle || move) {
            const san = (castle ?? move).replace(/0/g, castle ? 'O' : '0');
            const child = playMove(node, san);
            if (!child) throw new Error(`Not a legal move here: ${moveNumber({ ply: node.ply + 1 }, true)} ${san}`);
            if (opening && pending) child.preComment = joinComment(child.preComment, pending);
            pending = '';
            node = child;
            opening = false;
        }
    }
    return node;
}

function joinComment(before, text) {
    return before && text ? `${before} ${text}` : before || text;
}

// The text of a comment less its evaluation command, and the evaluation it gives.
function readComment(text) {
    let evaluation = null;
    const rest = text.replace(/\[%eval\s+(#?)([+-]?\d+(?:\.\d+)?)(?:,(\d+))?\s*\]/, (all, mate, value, depth) => {
        evaluation = mate ? { mate: Number(value) } : { cp: Math.round(Number(value) * 100) };
        if (depth) evaluation.depth = Number(depth);
        return '';
    });
    return { text: rest.replace(/\s+/g, ' ').trim(), evaluation };
}

// ---- Writing PGN ----------------------------------------------------------------------------

// The evaluation as a PGN comment command: pawns from White's side, or a mate in moves.
export function evalCommand(evaluation) {
    const value = 'mate' in evaluation ? `#${evaluation.mate}` : (evaluation.cp / 100).toFixed(2);
    return `[%eval ${value}${evaluation.depth ? `,${evaluation.depth}` : ''}]`;
}

// The game as PGN: the Seven Tag Roster (and FEN for another start), the moves with their
// comments, NAGs, evaluations and variations, and the result, in lines of at most 80.
export function writePgn(tree) {
    const headers = { ...tree.headers };
    const end = outcome(mainLine(tree).pop());
    headers.Result = end ? end.result : Results.includes(headers.Result) ? headers.Result : '*';
    const lines = [];
    const tagLine = (name, value) => lines.push(`[${name} "${String(value).replace(/[\\"]/g, '\\$&')}"]`);
    for (const [name, unknown] of SevenTags) tagLine(name, headers[name] ?? unknown);
    if (tree.root.fen !== StartFen) {
        tagLine('SetUp', '1');
        tagLine('FEN', tree.root.fen);
    }
    for (const [name, value] of Object.entries(headers)) {
        if (!SevenTags.some(([known]) => known === name)) tagLine(name, value);
    }
    const words = [];
    if (tree.root.comment || tree.root.evaluation) words.push(commentText(tree.root.comment, tree.root.evaluation));
    writeLine(tree.root, words, true);
    words.push(headers.Result);
    lines.push('');
    let line = '';
    for (const word of words) {
        if (line && line.length + 1 + word.length > 80) {
            lines.push(line);
            line = word;
        } else {
            line = line ? `${line} ${word}` : word;
        }
    }
    lines.push(line);
    return lines.join('\n') + '\n';
}

// The moves that continue from a node, each main move followed by its comment and then by
// the variations that replace it.
function writeLine(node, words, numbered) {
    while (node.children.length) {
        const [main, ...others] = node.children;
        numbered = writeMove(main, words, numbered);
        for (const other of others) {
            writeLine(other, words, writeMove(other, words, true, '('));
            words[words.length - 1] += ')';
            numbered = true;
        }
        node = main;
    }
}

// Writes one move and what it carries, the first word after the opening (a parenthesis
// where a variation begins); true when the next move needs its number again.
function writeMove(node, words, numbered, opening = '') {
    const push = (word) => {
        words.push(opening + word);
        opening = '';
    };
    if (node.preComment) {
        push(commentText(node.preComment, null));
        numbered = true;
    }
    const number = moveNumber(node, numbered).replace('…', '...');
    const text = node.move.san + node.nags.map((nag) => ` $${nag}`).join('');
    push(number ? `${number} ${text}` : text);
    if (node.comment || node.evaluation) {
        push(commentText(node.comment, node.evaluation));
        return true;
    }
    return false;
}

function commentText(text, evaluation) {
    const parts = [evaluation ? evalCommand(evaluation) : '', text.replace(/}/g, ')')].filter(Boolean);
    return `{${parts.join(' ')}}`;
}
