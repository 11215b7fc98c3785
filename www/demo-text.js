// How the text typed into the data box becomes the data parameter.
//
// The box takes the program's escapes as typed (~N, ~~, ~7000026 ...). On top
// of that the page
//  - puts ECI 26 (UTF-8) in front of text with characters beyond ASCII, so
//    that readers need not guess the character set; after ~3, which only
//    counts as the very first two characters;
//  - for GET, writes control bytes as escapes (~N, ~R, ~T, ~Xhh), because web
//    servers refuse URLs with %0A and the like. A tilde that the program would
//    read as an ordinary character becomes ~~ then, so that it cannot join
//    the escape that follows it (a typed "~" and a line break would otherwise
//    be sent as "~~N").
// The escapes are read exactly as the program reads them, so what the
// program makes of the typed text is the same either way.

export const UTF8_ECI = '~7000026';

const isDigit = (c) => c >= '0' && c <= '9';
const isHexDigit = (c) => isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');

// The typed text cut into the pieces the program reads: { kind, text } with
// kind 'init' (~3 at the start), 'eci' (~7 and six digits), 'escape' (~N ~R ~T
// ~~ ~Xhh), 'tilde' (a tilde the program takes as it is) or 'char'.
export function readEscapes(text) {
  const pieces = [];
  let k = 0;
  while (k < text.length) {
    const c = text[k];
    if (c === '~' && k + 1 < text.length) {
      const next = text[k + 1];
      let length = 0;
      let kind = 'escape';
      if (next === '3' && k === 0) {
        length = 2;
        kind = 'init';
      } else if (next === '7' && k + 7 < text.length &&
                 [...text.slice(k + 2, k + 8)].every(isDigit)) {
        length = 8;
        kind = 'eci';
      } else if (next === 'N' || next === 'R' || next === 'T' || next === '~') {
        length = 2;
      } else if ((next === 'X' || next === 'x') && k + 3 < text.length &&
                 isHexDigit(text[k + 2]) && isHexDigit(text[k + 3])) {
        length = 4;
      }
      if (length > 0) {
        pieces.push({ kind, text: text.slice(k, k + length) });
        k += length;
        continue;
      }
    }
    pieces.push({ kind: c === '~' ? 'tilde' : 'char', text: c });
    k += 1;
  }
  return pieces;
}

const namedControls = { '\n': '~N', '\r': '~R', '\t': '~T' };

function isControl(c) {
  const code = c.charCodeAt(0);
  return code < 0x20 || code === 0x7f;
}

function controlEscape(c) {
  return namedControls[c] ||
         '~X' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0');
}

export const beyondAscii = (text) => /[^\x00-\x7f]/.test(text);

// What the page sends for the typed text.
//   text       the data box's value
//   forUrl     true for GET: control bytes and ordinary tildes as escapes
//   markUtf8   the page's UTF-8 control is on
// Returns { data, eci } where eci tells what was done about the character set:
// 'added' (ECI 26 put in front), 'ascii' (no character beyond ASCII, none
// needed), 'own' (the text gives an ECI itself), 'off' (the control is off).
export function dataToSend(text, forUrl, markUtf8) {
  const pieces = readEscapes(text);
  let eci = 'ascii';
  if (pieces.some((p) => p.kind === 'eci')) eci = 'own';
  else if (beyondAscii(text)) eci = markUtf8 ? 'added' : 'off';

  let data = '';
  for (const [i, piece] of pieces.entries()) {
    // ~3 has to stay first, so the ECI goes behind it.
    if (i === 0 && eci === 'added' && piece.kind !== 'init') data += UTF8_ECI;
    if (forUrl && piece.kind === 'tilde') data += '~~';
    else if (forUrl && piece.kind === 'char' && isControl(piece.text)) data += controlEscape(piece.text);
    else data += piece.text;
    if (i === 0 && eci === 'added' && piece.kind === 'init') data += UTF8_ECI;
  }
  return { data, eci };
}
