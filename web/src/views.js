// What the page draws from the game and the engine's results: the move list with its
// variations, the evaluation bar, the graph over the game and the board's spoken description.
// Each view is drawn whole from the state it is given.
import { NagText, moveNumber } from './tree.js';
import { scoreText, whiteShare } from './search.js';

const SvgNs = 'http://www.w3.org/2000/svg';
const PieceNames = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };

// Appends a word of the move list, a space before it unless it opens a parenthesis, so
// that the list reads as text as well.
function put(into, word) {
    const last = into.lastChild;
    if (last && !(last.nodeType === Node.TEXT_NODE && last.data.endsWith('('))) into.append(' ');
    into.append(word);
}

function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
}

// The move list: the main line as numbered moves, each variation in parentheses after the
// move it replaces (the first level on lines of their own), comments in between. Each move
// carries its node's id in data-node.
export function drawMoves(container, root, current) {
    container.replaceChildren();
    if (root.comment) put(container, element('span', 'comment', root.comment));
    drawLine(container, root, current, true, 0);
    // Scrolls the list alone (scrollIntoView would move the page as well).
    const shown = container.querySelector('.current');
    if (!shown) return;
    const top = shown.offsetTop, bottom = top + shown.offsetHeight;
    if (top < container.scrollTop) container.scrollTop = top - 4;
    else if (bottom > container.scrollTop + container.clientHeight) container.scrollTop = bottom - container.clientHeight + 4;
}

function drawLine(into, node, current, numbered, level) {
    while (node.children.length) {
        const [main, ...others] = node.children;
        numbered = drawMove(into, main, current, numbered);
        for (const other of others) {
            const variation = element(level === 0 ? 'div' : 'span', 'variation');
            variation.append('(');
            drawLine(variation, other, current, drawMove(variation, other, current, true), level + 1);
            variation.append(')');
            put(into, variation);
            numbered = true;
        }
        node = main;
    }
}

// One move with what it carries; true when the next move needs its number again.
function drawMove(into, node, current, numbered) {
    if (node.preComment) {
        put(into, element('span', 'comment', node.preComment));
        numbered = true;
    }
    const move = element('span', 'move', node.move.san + node.nags.map((nag) => NagText[nag] ?? ` $${nag}`).join(''));
    move.dataset.node = node.id;
    if (node === current) {
        move.classList.add('current');
        move.setAttribute('aria-current', 'true');
    }
    // A number stays on the line of its move.
    const number = moveNumber(node, numbered);
    if (number) {
        const pair = element('span', 'numbered');
        pair.append(element('span', 'number', number), ' ', move);
        put(into, pair);
    } else {
        put(into, move);
    }
    if (node.comment) {
        put(into, element('span', 'comment', node.comment));
        return true;
    }
    return false;
}

// The evaluation bar: White's share from White's end of the board, the score at the end
// of the side that leads.
export function drawEvalBar(bar, score, whiteAtBottom) {
    const share = whiteShare(score);
    bar.classList.toggle('white-top', !whiteAtBottom);
    bar.querySelector('#eval-white').style.height = `${(share * 100).toFixed(1)}%`;
    const text = bar.querySelector('#eval-text');
    // One decimal: the bar is narrow, and its fill already says who leads.
    text.textContent = !score ? '' : 'mate' in score ? `#${Math.abs(score.mate)}` : Math.abs(score.cp / 100).toFixed(1);
    text.classList.toggle('black-leads', share < 0.5);
    bar.dataset.score = score ? scoreText(score) : '';
    bar.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    bar.setAttribute('aria-valuetext', score ? `${scoreText(score)}, ${leader(share)}` : 'no evaluation');
}

function leader(share) {
    if (share > 0.55) return 'White is better';
    if (share < 0.45) return 'Black is better';
    return 'level';
}

// The graph of White's share over the main line: one point per position with an
// evaluation, the area under them White's, a marker at the shown position. shares[i] is the
// share at ply i of the line, or null where nothing is known.
export function drawGraph(svg, shares, shownIndex) {
    const width = svg.clientWidth || 300, height = svg.clientHeight || 80;
    const last = Math.max(1, shares.length - 1);
    const x = (index) => (index / last) * (width - 8) + 4;
    const y = (share) => (1 - share) * (height - 8) + 4;
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.replaceChildren();
    const add = (tag, attributes) => {
        const made = document.createElementNS(SvgNs, tag);
        for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
        svg.append(made);
        return made;
    };
    add('rect', { class: 'graph-black', x: 0, y: 0, width, height });
    const known = shares.map((share, index) => [index, share]).filter(([, share]) => share !== null);
    if (known.length) {
        const points = known.map(([index, share]) => `${x(index).toFixed(1)},${y(share).toFixed(1)}`);
        add('path', { class: 'graph-white', d: `M${x(known[0][0]).toFixed(1)},${height} L${points.join(' L')} L${x(known[known.length - 1][0]).toFixed(1)},${height} Z` });
        add('polyline', { class: 'graph-line', points: points.join(' ') });
    }
    add('line', { class: 'graph-middle', x1: 0, x2: width, y1: height / 2, y2: height / 2 });
    if (shownIndex >= 0) add('line', { class: 'graph-shown', x1: x(shownIndex), x2: x(shownIndex), y1: 0, y2: height });
    for (const [index, share] of known) add('circle', { class: 'graph-point', cx: x(index), cy: y(share), r: 2.2, 'data-ply': index });
    svg.dataset.points = String(known.length);
}

// The index of the main line's position under a point of the graph.
export function graphIndexAt(svg, clientX, count) {
    const box = svg.getBoundingClientRect();
    const fraction = (clientX - box.left - 4) / Math.max(1, box.width - 8);
    return Math.min(count - 1, Math.max(0, Math.round(fraction * Math.max(1, count - 1))));
}

// The pieces of a position in words, for the board's description: "White: king e1, …".
export function describePieces(chess) {
    const sides = { w: [], b: [] };
    for (const row of chess.board()) {
        for (const piece of row) if (piece) sides[piece.color].push(`${PieceNames[piece.type]} ${piece.square}`);
    }
    const order = (list) => list.sort((a, b) => rank(a) - rank(b));
    const rank = (text) => ['king', 'queen', 'rook', 'bishop', 'knight', 'pawn'].indexOf(text.split(' ')[0]);
    return `White: ${order(sides.w).join(', ')}. Black: ${order(sides.b).join(', ')}.`;
}
