// Demo page: builds the request from the form, asks pdf417.cgi for the
// picture by GET or POST and shows it; when the program answers with nothing
// it asks again in debug mode, shows the program's own error message and,
// for the common failures, which field to change and to what.
import { dataToSend, readEscapes } from './demo-text.js';
import { findFix, hasFix } from './demo-fixes.js';

const endpoint = new URL('cgi-bin/pdf417.cgi', document.baseURI).href;
const maxRequestBytes = 3600;
const debounceMs = 250;
const defaultData = '1234567';  // what the program encodes when no data is given

const form = document.getElementById('form');
const img = document.getElementById('barcode');
const status = document.getElementById('status');
const errorBox = document.getElementById('error');
const fixBox = document.getElementById('fix');
const fixText = document.getElementById('fix-text');
const fixActions = document.getElementById('fix-actions');
const downloadButton = document.getElementById('download');
const urlField = document.getElementById('request-url');
const bodyField = document.getElementById('request-body');
const bodyLabel = document.getElementById('request-body-label');
const commandField = document.getElementById('request-command');
const utf8Box = document.getElementById('utf8');
const utf8State = document.getElementById('utf8-state');
const preview = document.getElementById('preview');

// Parameters in the order the program reads them.
const names = ['data', 'w', 'h', 'xdim', 'cmode', 'ecl', 'col', 'row', 'cpdf',
               'angle', 'quiet', 'alignh', 'alignv', 'bcolor', 'fcolor', 'y2x'];

let sequence = 0;      // number of the newest request; older answers are dropped
let objectUrl = null;  // picture of the last POST answer
let picture = null;    // { src, name } of the picture shown, for the download
let timer = 0;

const field = (name) => document.getElementById(name);
const method = () => form.elements.method.value;

function valueOf(name) {
  const el = field(name);
  if (name === 'data') return el.value;
  if (el.type === 'checkbox') return el.checked ? '1' : '0';
  if (el.type === 'color') return el.value.replace(/^#/, '').toLowerCase();
  return el.value.trim();
}

// The form's values by parameter name, as typed.
function formSettings() {
  return Object.fromEntries(names.map((name) => [name, valueOf(name)]));
}

// Form-encoded request text: the data always (unless empty, which means the
// program's default), every other parameter only when it differs from its
// default, so the request stays short and reads like what was changed.
// `changes` replaces some of the settings (used to try fixes).
function queryOf(how, settings, changes = {}) {
  const all = { ...settings, ...changes };
  const sized = all.w !== '' || all.h !== '';
  const pairs = [];
  for (const name of names) {
    const value = name === 'data' ? dataToSend(all.data, how === 'GET', utf8Box.checked).data : all[name];
    if (value === '') continue;
    if (name === 'xdim' && sized) continue;  // ignored once w or h is given
    const byDefault = field(name).dataset.default;
    if (name !== 'data' && byDefault !== undefined && value === byDefault) continue;
    pairs.push(name + '=' + encodeURIComponent(value));
  }
  return pairs.join('&');
}

function shellQuote(text) {
  return "'" + text.replace(/'/g, "'\\''") + "'";
}

function showRequest(how, query) {
  const isPost = how === 'POST';
  urlField.value = isPost || query === '' ? endpoint : endpoint + '?' + query;
  bodyField.value = isPost ? query : '';
  bodyField.hidden = !isPost;
  bodyLabel.hidden = !isPost;
  // -o: curl does not write a picture to a terminal.
  commandField.value = 'curl ' + (isPost ? '--data-raw ' + shellQuote(query) + ' ' : '') +
                       '-o barcode.png ' + shellQuote(urlField.value);
}

const eciStates = {
  added: 'Now: added, the text has characters beyond ASCII.',
  ascii: 'Now: not needed, the text is ASCII.',
  own: 'Now: not added, the data gives its own ECI.',
  off: 'Now: off, the bytes go unmarked.',
};

function showEciState(text) {
  const { eci } = dataToSend(text, false, utf8Box.checked);
  utf8State.textContent = eciStates[eci];
  utf8State.dataset.eci = eci;
}

// Download name from the data: the letters and digits of its text (escapes
// left out), joined by dashes.
function fileName(text) {
  const plain = readEscapes(text === '' ? defaultData : text)
    .map((piece) => (piece.kind === 'char' ? piece.text : ' ')).join('');
  const words = plain.normalize('NFC').match(/[\p{L}\p{N}]+/gu) || [];
  const stem = [...words.join('-')].slice(0, 40).join('').replace(/-+$/, '');
  return 'pdf417' + (stem === '' ? '' : '-' + stem) + '.png';
}

function setStatus(state, text) {
  status.dataset.state = state;
  status.textContent = text;
}

function setPicture(value) {
  picture = value;
  downloadButton.disabled = picture === null;
}

function clearFix() {
  fixBox.hidden = true;
  fixText.textContent = '';
  fixActions.replaceChildren();
  for (const el of form.querySelectorAll('.to-change')) el.classList.remove('to-change');
}

function showError(text) {
  errorBox.textContent = text;
  errorBox.hidden = false;
  img.removeAttribute('src');
  img.dataset.request = '';
  setPicture(null);
  setStatus('error', 'No picture.');
}

function send(how, query) {
  if (how === 'POST') {
    return fetch(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: query,
      cache: 'no-store',
    });
  }
  return fetch(query === '' ? endpoint : endpoint + '?' + query, { cache: 'no-store' });
}

const withDebug = (query) => (query === '' ? 'debug=1' : query + '&debug=1');

// The message of a debug-mode answer that is no picture ('' if it has none).
async function messageOf(res) {
  const type = res.headers.get('Content-Type') || '';
  const text = await res.text();
  if (!type.startsWith('text/html') || text === '') return '';
  const page = new DOMParser().parseFromString(text, 'text/html');
  const font = page.querySelector('font');
  return (font ? font.textContent : page.body.textContent).trim();
}

const isPicture = (res) => res.ok && (res.headers.get('Content-Type') || '').startsWith('image/png');

class Superseded extends Error {}

// Looks for a fix of the failure by asking the program with changed settings.
async function suggestFix(id, how, settings, message) {
  const attempt = async (changes) => {
    if (id !== sequence) throw new Superseded();
    const res = await send(how, withDebug(queryOf(how, settings, changes)));
    if (isPicture(res)) {
      await res.arrayBuffer();
      return null;
    }
    return messageOf(res);
  };
  if (!hasFix(message)) return;
  fixText.textContent = 'Looking for a value that works';
  fixBox.dataset.state = 'searching';
  fixBox.hidden = false;
  let fix;
  try {
    const defaults = { col: field('col').dataset.default, w: field('w').placeholder, h: field('h').placeholder };
    fix = await findFix(message, settings, defaults, attempt);
  } catch (e) {
    if (e instanceof Superseded || id !== sequence) return;
    fix = null;
  }
  if (id !== sequence) return;
  if (!fix) {
    clearFix();
    return;
  }
  fixText.textContent = fix.text;
  fixBox.dataset.state = 'found';
  for (const [name] of fix.changes) field(name).classList.add('to-change');
  if (fix.changes.length > 0) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'apply-fix';
    button.textContent = 'Set ' + fix.changes.map(([name, value]) =>
      name + (value === '' ? ' empty' : ' = ' + value)).join(', ');
    button.addEventListener('click', () => {
      for (const [name, value] of fix.changes) field(name).value = value;
      refresh();
    });
    fixActions.replaceChildren(button);
  }
}

// The program writes nothing when it fails outside debug mode; asked again
// with debug it answers with an HTML page that names the error.
async function explainFailure(id, how, query, settings, firstStatus) {
  let message = '';
  try {
    const res = await send(how, withDebug(query));
    // A picture now means the first answer was no failure of the program
    // (a load the browser dropped, a busy server): show this one.
    if (isPicture(res)) {
      const blob = await res.blob();
      if (id !== sequence) return;
      if (objectUrl) URL.revokeObjectURL(objectUrl);
      objectUrl = URL.createObjectURL(blob);
      showPicture(id, objectUrl, query, how, settings, performance.now());
      return;
    }
    message = await messageOf(res);
    if (id !== sequence) return;
    if (!message) {
      message = 'The server answered ' + (firstStatus || res.status) +
                ' without a picture or a message.';
    }
  } catch (e) {
    if (id !== sequence) return;
    message = 'The server could not be reached: ' + e.message;
  }
  const bytes = new TextEncoder().encode(query).length;
  if (bytes > maxRequestBytes) {
    message += ' (The request is ' + bytes + ' bytes long; the program accepts at most ' +
               maxRequestBytes + '.)';
  }
  showError(message);
  suggestFix(id, how, settings, message);
}

function showPicture(id, src, query, how, settings, started) {
  img.onload = () => {
    if (id !== sequence) return;
    errorBox.hidden = true;
    img.dataset.request = query;
    img.dataset.method = how;
    setPicture({ src, name: fileName(settings.data) });
    const ms = Math.round(performance.now() - started);
    const note = settings.data === '' ? ' (no data given: the program encodes ' + defaultData + ')' : '';
    setStatus('ready', img.naturalWidth + ' × ' + img.naturalHeight + ' pixels, ' +
              how + ', ' + ms + ' ms' + note);
  };
  img.onerror = () => {
    if (id !== sequence) return;
    explainFailure(id, how, query, settings, 0);
  };
  img.src = src;
}

async function refresh() {
  clearTimeout(timer);
  const id = ++sequence;
  const how = method();
  const settings = formSettings();
  const query = queryOf(how, settings);
  const started = performance.now();
  showRequest(how, query);
  showEciState(settings.data);
  clearFix();
  setPicture(null);
  setStatus('loading', 'Asking the program');

  if (how === 'GET') {
    showPicture(id, query === '' ? endpoint : endpoint + '?' + query, query, how, settings, started);
    return;
  }
  try {
    const res = await send(how, query);
    const type = res.headers.get('Content-Type') || '';
    const blob = await res.blob();
    if (id !== sequence) return;
    if (!res.ok || blob.size === 0 || !type.startsWith('image/png')) {
      explainFailure(id, how, query, settings, res.status);
      return;
    }
    if (objectUrl) URL.revokeObjectURL(objectUrl);
    objectUrl = URL.createObjectURL(blob);
    showPicture(id, objectUrl, query, how, settings, started);
  } catch (e) {
    if (id === sequence) showError('The server could not be reached: ' + e.message);
  }
}

function schedule() {
  clearTimeout(timer);
  timer = setTimeout(refresh, debounceMs);
}

form.addEventListener('input', schedule);
form.addEventListener('change', schedule);
form.addEventListener('submit', (e) => { e.preventDefault(); refresh(); });

downloadButton.addEventListener('click', () => {
  if (!picture) return;
  const link = document.createElement('a');
  link.href = picture.src;
  link.download = picture.name;
  document.body.append(link);
  link.click();
  link.remove();
});

for (const button of document.querySelectorAll('button.copy')) {
  button.addEventListener('click', async () => {
    const source = field(button.dataset.copy);
    try {
      await navigator.clipboard.writeText(source.value);
    } catch (e) {
      source.select();
      document.execCommand('copy');
    }
    button.textContent = 'Copied';
    setTimeout(() => { button.textContent = 'Copy'; }, 1200);
  });
}

// On a narrow screen the preview stays at the top while the form scrolls
// under it; the style sheet keeps focused fields below it by this height.
new ResizeObserver(() => {
  document.documentElement.style.setProperty('--preview-height', preview.offsetHeight + 'px');
}).observe(preview);

refresh();
