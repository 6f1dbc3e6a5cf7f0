// The rules of chess and of Chess960 for the page, from chessops, behind the few calls that
// the page makes of a board (fen, get, board, turn, moves, move and the tests of a game's
// end), so that a game of either kind is played the same way.
//
// The two kinds differ in castling only. In a Chess960 game a castling move is written as the
// king taking its own rook (e1h1), which is also what a UCI engine reads with UCI_Chess960 on,
// and the FEN's castling field names the rooks' files where the outermost rook is not the one
// meant (Shredder-FEN letters, "HFhf"; "KQkq" otherwise, as X-FEN has it). In a standard game
// the king moves two squares (e1g1).
import { Chess as Position, castlingSide, normalizeMove } from 'chessops/chess';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { makeSan, parseSan } from 'chessops/san';
import { kingCastlesTo, makeSquare, makeUci, parseSquare, squareFile, squareRank } from 'chessops/util';

export const StandardFen = INITIAL_FEN;

const Colors = { white: 'w', black: 'b' };
// What is wrong with a FEN, or with the position it sets up, in words.
const Problems = {
    ERR_FEN: 'it has too few or too many fields', ERR_BOARD: 'its board is not eight ranks of eight squares',
    ERR_TURN: 'the side to move is not w or b', ERR_CASTLING: 'its castling rights name no rook that can castle',
    ERR_EP_SQUARE: 'its en-passant square is not one', ERR_HALFMOVES: 'its halfmove clock is not a number',
    ERR_FULLMOVES: 'its move number is not a number', ERR_EMPTY: 'the board is empty',
    ERR_OPPOSITE_CHECK: 'the side not to move is in check', ERR_PAWNS_ON_BACKRANK: 'a pawn stands on the first or last rank',
    ERR_KINGS: 'each side needs one king',
};
const Roles = { pawn: 'p', knight: 'n', bishop: 'b', rook: 'r', queen: 'q', king: 'k' };
const RoleOf = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };

export class Chess {
    // The position of a FEN, in a game of Chess960 or of standard chess; an Error for a FEN
    // that is not a legal position.
    constructor(fen = StandardFen, { chess960 = false } = {}) {
        const setup = parseFen(fen);
        if (setup.isErr) throw new Error(Problems[setup.error.message] ?? setup.error.message);
        const position = Position.fromSetup(setup.value);
        if (position.isErr) throw new Error(Problems[position.error.message] ?? position.error.message);
        this.position = position.value;
        this.chess960 = chess960;
    }

    fen() { return makeFen(this.position.toSetup()); }
    turn() { return Colors[this.position.turn]; }
    moveNumber() { return this.position.fullmoves; }
    inCheck() { return this.position.isCheck(); }
    isCheckmate() { return this.position.isCheckmate(); }
    isStalemate() { return this.position.isStalemate(); }
    isInsufficientMaterial() { return this.position.isInsufficientMaterial(); }
    isDrawByFiftyMoves() { return this.position.halfmoves >= 100; }

    // The piece on a square ('e4'), as { type: 'p', color: 'w' }; undefined on an empty one.
    get(square) {
        const piece = this.position.board.get(parseSquare(square));
        return piece && { type: Roles[piece.role], color: Colors[piece.color] };
    }

    // The ranks from the eighth down, each from the a-file: { square, type, color } or null.
    board() {
        const rows = [];
        for (let rank = 7; rank >= 0; rank--) {
            const row = [];
            for (let file = 0; file < 8; file++) {
                const square = rank * 8 + file, piece = this.position.board.get(square);
                row.push(piece ? { square: makeSquare(square), type: Roles[piece.role], color: Colors[piece.color] } : null);
            }
            rows.push(row);
        }
        return rows;
    }

    // Every legal move as { from, to, san, lan, promotion }.
    moves() {
        const found = [];
        const context = this.position.ctx();
        for (const from of this.position.board[this.position.turn]) {
            for (const to of this.position.dests(from, context)) {
                const promotes = this.position.board.get(from).role === 'pawn' && (squareRank(to) === 0 || squareRank(to) === 7);
                for (const promotion of promotes ? ['queen', 'rook', 'bishop', 'knight'] : [undefined]) {
                    found.push(this.describe({ from, to, promotion }));
                }
            }
        }
        return found;
    }

    // Plays a move: SAN ('Nf3', 'O-O'), or { from, to, promotion } with the squares named
    // ('e2', 'e4') and the promotion a letter ('q'); in a standard game castling is the king's
    // two-square move, in Chess960 the king onto its rook. What was played, as moves() lists
    // it; an Error for a move that is not legal here.
    move(move) {
        let played;
        if (typeof move === 'string') {
            played = parseSan(this.position, move);
        } else {
            const from = parseSquare(move.from), to = parseSquare(move.to);
            if (from !== undefined && to !== undefined) {
                played = { from, to, promotion: move.promotion ? RoleOf[move.promotion] : undefined };
                if (!this.chess960) played = normalizeMove(this.position, played);
            }
        }
        if (!played || !this.position.isLegal(played)) throw new Error(`Invalid move: ${JSON.stringify(move)}`);
        const described = this.describe(played);
        this.position.play(played);
        return described;
    }

    // A legal move (chessops': castling is the king onto its rook) as the page writes it.
    describe(move) {
        let to = move.to;
        if (!this.chess960) {
            const side = castlingSide(this.position, move);
            if (side) to = kingCastlesTo(this.position.turn, side);
        }
        const promotion = move.promotion && Roles[move.promotion];
        return { from: makeSquare(move.from), to: makeSquare(to), san: makeSan(this.position, move),
                 lan: makeUci({ from: move.from, to, promotion: move.promotion }), promotion };
    }
}

// True when a FEN's castling rights can only be read as Chess960's: a king that may castle
// off the e-file, a rook named by its file, or a right whose rook is not in its corner.
export function isChess960Fen(fen) {
    const setup = parseFen(fen);
    if (setup.isErr) return false;
    const rights = [...setup.value.castlingRights];
    return rights.some((rook) => {
        const rank = squareRank(rook), king = setup.value.board.kingOf(rank === 0 ? 'white' : 'black');
        return squareFile(rook) % 7 !== 0 || king === undefined || squareFile(king) !== 4;
    });
}

// The FEN of Chess960 start position number (0 to 959, 518 being standard chess's), numbered
// as is usual: the light-squared bishop's file, then the dark-squared one's, the queen among
// the six squares left, the knights among the five left by one of ten patterns; the rooks
// and the king take the last three, the king between the rooks. The castling field is KQkq.
export function chess960Fen(number) {
    const files = new Array(8).fill('');
    let n = number;
    files[2 * (n % 4) + 1] = 'b';
    n = Math.floor(n / 4);
    files[2 * (n % 4)] = 'b';
    n = Math.floor(n / 4);
    const place = (piece, index) => {
        const empty = files.map((f, file) => (f ? -1 : file)).filter((file) => file >= 0);
        files[empty[index]] = piece;
    };
    place('q', n % 6);
    n = Math.floor(n / 6);
    const KnightPairs = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]];
    const [first, second] = KnightPairs[n];
    place('n', second);
    place('n', first);
    for (const piece of ['r', 'k', 'r']) place(piece, 0);
    const rank = files.join('');
    return `${rank}/pppppppp/8/8/8/8/PPPPPPPP/${rank.toUpperCase()} w KQkq - 0 1`;
}
