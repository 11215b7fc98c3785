// What to change after the common failures, and to what. The values are
// found by asking the program itself (a few requests each, by bisection), so
// they are right for this data and these settings whatever the encoder makes
// of them.

export const MESSAGES = {
  noGrid: 'Error: Columns and rows cannot be null.',
  tooLarge: 'Error: Data to encode too large.',
  gridTooSmall: 'Error: The data cannot be encoded in these column and row numbers.',
  tooManyCodewords: 'Error: Data count above 928.',
  tooNarrow: 'Error: Columns number too large (or increase width/height).',
  tooLow: 'Error: Rows number too large (or increase height/width).',
};

export const hasFix = (message) => Object.values(MESSAGES).includes(message);

// Failures of the grid and of the picture: a value that still gives one of
// these does not count as a fix of its own kind.
const gridFailures = [MESSAGES.noGrid, MESSAGES.tooLarge, MESSAGES.gridTooSmall, MESSAGES.tooManyCodewords];

export const LIMITS = { col: [1, 30], row: [3, 90], side: [1, 699] };

// The smallest value in lo..hi for which test(value) holds, or null; test
// must hold for every value above one for which it holds.
export async function smallest(lo, hi, test) {
  if (lo > hi || !(await test(hi))) return null;
  while (lo < hi) {
    const mid = Math.floor((lo + hi) / 2);
    if (await test(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

const number = (text) => {
  const n = parseInt(text, 10);
  return Number.isNaN(n) ? 0 : n;
};

// A fix: { text, changes: [[field, value], ...] }, or null when there is no
// hint for this message. `settings` are the form's values, `defaults` the
// program's values of col, w and h when none is given; `attempt(changes)`
// asks the program with the fields changed and resolves to null for a
// picture, else to its message.
export async function findFix(message, settings, defaults, attempt) {
  const works = (avoid) => async (changes) => {
    const answer = await attempt(changes);
    return answer === null || !avoid.includes(answer);
  };
  const gridWorks = works(gridFailures);
  const col = number(settings.col);
  const row = number(settings.row);

  if (message === MESSAGES.noGrid) {
    const defaultCol = number(defaults.col);
    const value = (await gridWorks({ col: String(defaultCol) })) ? defaultCol
      : await smallest(...LIMITS.col, (c) => gridWorks({ col: String(c) }));
    if (value === null) return tooLong();
    return {
      text: 'col and row are both 0 (automatic), but the program computes only one from the other. ' +
            'Set col to ' + value + ', or set row to a number from 3 to 90.',
      changes: [['col', String(value)]],
    };
  }

  if (message === MESSAGES.tooLarge || message === MESSAGES.gridTooSmall ||
      message === MESSAGES.tooManyCodewords) {
    if (col !== 0 && row === 0) {
      const value = await smallest(Math.max(col + 1, LIMITS.col[0]), LIMITS.col[1],
                                   (c) => gridWorks({ col: String(c) }));
      if (value === null) return tooLong();
      return {
        text: 'At col ' + col + ' the data needs more than ' + LIMITS.row[1] + ' rows. ' +
              'Set col to ' + value + ', the fewest columns that hold it.',
        changes: [['col', String(value)]],
      };
    }
    if (col === 0 && row !== 0) {
      const value = await smallest(Math.max(row + 1, LIMITS.row[0]), LIMITS.row[1],
                                   (r) => gridWorks({ row: String(r) }));
      if (value === null) return tooLong();
      return {
        text: 'At row ' + row + ' the data needs more than ' + LIMITS.col[1] + ' columns. ' +
              'Set row to ' + value + ', the fewest rows that hold it.',
        changes: [['row', String(value)]],
      };
    }
    if (col !== 0 && row !== 0) {
      const value = message !== MESSAGES.gridTooSmall ? null
        : await smallest(Math.max(row + 1, LIMITS.row[0]), LIMITS.row[1], (r) => gridWorks({ row: String(r) }));
      if (value !== null) {
        return {
          text: col + ' columns × ' + row + ' rows are too few cells for the data. ' +
                'Set row to ' + value + ', or to 0 to let the program choose.',
          changes: [['row', String(value)]],
        };
      }
      if (await gridWorks({ row: '0' })) {
        return {
          text: 'This grid of ' + col + ' × ' + row + ' does not suit the data. ' +
                'Set row to 0 to let the program choose the rows.',
          changes: [['row', '0']],
        };
      }
    }
    return tooLong();
  }

  if (message === MESSAGES.tooNarrow || message === MESSAGES.tooLow) {
    return pictureFix(message, settings, defaults, attempt);
  }
  return null;
}

function tooLong() {
  return {
    text: 'The data does not fit in one symbol at these settings: shorten it, or choose a lower ecl ' +
          '(less error correction).',
    changes: [],
  };
}

// The picture is too small: widen it along the rows (w, or h when turned by
// 90 or 270 degrees) until a row fits, then make it deep enough for the rows.
async function pictureFix(message, settings, defaults, attempt) {
  const turned = number(settings.angle) === 90 || number(settings.angle) === 270;
  const along = turned ? 'h' : 'w';
  const across = turned ? 'w' : 'h';
  const sizeOf = (name) => number(settings[name] === '' ? defaults[name] : settings[name]);
  const [lo, hi] = LIMITS.side;
  const changes = {};

  let alongValue = sizeOf(along);
  if (message === MESSAGES.tooNarrow) {
    alongValue = await smallest(Math.max(alongValue + 1, lo), hi, async (v) =>
      (await attempt({ [along]: String(v) })) !== MESSAGES.tooNarrow);
    if (alongValue === null) return pictureTooSmall(along);
    changes[along] = String(alongValue);
  }
  if ((await attempt({ ...changes })) === MESSAGES.tooLow) {
    const acrossValue = await smallest(Math.max(sizeOf(across) + 1, lo), hi, async (v) =>
      (await attempt({ ...changes, [across]: String(v) })) !== MESSAGES.tooLow);
    if (acrossValue === null) return pictureTooSmall(across);
    changes[across] = String(acrossValue);
  }
  if (Object.keys(changes).length === 0) return null;  // the failure did not come back
  const wording = Object.entries(changes).map(([name, value]) => name + ' to ' + value).join(' and ');
  const cause = message === MESSAGES.tooNarrow
    ? 'A row of the symbol needs more pixels than ' + along + ' gives (at least one per module).'
    : 'The rows of the symbol do not fit into ' + across + ' at this module width.';
  return {
    text: cause + ' Set ' + wording + ', or leave w and h empty to size the picture from xdim.',
    changes: Object.entries(changes),
  };
}

function pictureTooSmall(name) {
  return {
    text: 'Even ' + LIMITS.side[1] + ' pixels of ' + name + ' are too few for this symbol: leave w and h ' +
          'empty to size the picture from xdim, or choose fewer columns or a lower y2x.',
    changes: [['w', ''], ['h', '']],
  };
}
