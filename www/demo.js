// Demo page: builds the request from the form, asks pdf417.cgi for the
// picture by GET or POST and shows it; when the program answers with nothing
// it asks again in debug mode and shows the program's own error message.
'use strict';

(() => {
  const endpoint = new URL('cgi-bin/pdf417.cgi', document.baseURI).href;
  const maxRequestBytes = 3600;
  const debounceMs = 250;

  const form = document.getElementById('form');
  const img = document.getElementById('barcode');
  const status = document.getElementById('status');
  const errorBox = document.getElementById('error');
  const urlField = document.getElementById('request-url');
  const bodyField = document.getElementById('request-body');
  const bodyLabel = document.getElementById('request-body-label');
  const copyButton = document.getElementById('copy');

  // Parameters in the order the program reads them.
  const names = ['data', 'w', 'h', 'xdim', 'cmode', 'ecl', 'col', 'row', 'cpdf',
                 'angle', 'quiet', 'alignh', 'alignv', 'bcolor', 'fcolor', 'y2x'];

  let sequence = 0;      // number of the newest request; older answers are dropped
  let objectUrl = null;  // picture of the last POST answer
  let timer = 0;

  const field = (name) => document.getElementById(name);

  function valueOf(name) {
    const el = field(name);
    if (el.type === 'checkbox') return el.checked ? '1' : '0';
    if (el.type === 'color') return el.value.replace(/^#/, '').toLowerCase();
    return el.value.trim();
  }

  // Form-encoded request text: the data always (unless empty, which means the
  // program's default), every other parameter only when it differs from its
  // default, so the request stays short and reads like what was changed.
  function buildQuery() {
    const pairs = [];
    const sized = valueOf('w') !== '' || valueOf('h') !== '';
    for (const name of names) {
      const el = field(name);
      const value = name === 'data' ? el.value : valueOf(name);
      if (value === '') continue;
      if (name === 'xdim' && sized) continue;  // ignored once w or h is given
      if (name !== 'data' && el.dataset.default !== undefined &&
          value === el.dataset.default) continue;
      pairs.push(name + '=' + encodeURIComponent(value));
    }
    return pairs.join('&');
  }

  const method = () => form.elements.method.value;

  function shellQuote(text) {
    return "'" + text.replace(/'/g, "'\\''") + "'";
  }

  function showRequest(how, query) {
    const isPost = how === 'POST';
    urlField.value = isPost || query === '' ? endpoint : endpoint + '?' + query;
    bodyField.value = isPost ? query : '';
    bodyField.hidden = !isPost;
    bodyLabel.hidden = !isPost;
  }

  function setStatus(state, text) {
    status.dataset.state = state;
    status.textContent = text;
  }

  function showError(text) {
    errorBox.textContent = text;
    errorBox.hidden = false;
    img.removeAttribute('src');
    img.dataset.request = '';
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

  // The program writes nothing when it fails outside debug mode; asked again
  // with debug it answers with an HTML page that names the error.
  async function explainFailure(id, how, query, firstStatus) {
    const debugQuery = query === '' ? 'debug=1' : query + '&debug=1';
    let message = '';
    try {
      const res = await send(how, debugQuery);
      const type = res.headers.get('Content-Type') || '';
      // A picture now means the first answer was no failure of the program
      // (a load the browser dropped, a busy server): show this one.
      if (res.ok && type.startsWith('image/png')) {
        const blob = await res.blob();
        if (id !== sequence) return;
        if (objectUrl) URL.revokeObjectURL(objectUrl);
        objectUrl = URL.createObjectURL(blob);
        showPicture(id, objectUrl, query, how, performance.now());
        return;
      }
      const text = await res.text();
      if (id !== sequence) return;
      if (type.startsWith('text/html') && text !== '') {
        const page = new DOMParser().parseFromString(text, 'text/html');
        const font = page.querySelector('font');
        message = (font ? font.textContent : page.body.textContent).trim();
      }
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
  }

  function showPicture(id, src, query, how, started) {
    img.onload = () => {
      if (id !== sequence) return;
      errorBox.hidden = true;
      img.dataset.request = query;
      const ms = Math.round(performance.now() - started);
      const note = field('data').value === '' ? ' (no data given: the program encodes 1234567)' : '';
      setStatus('ready', img.naturalWidth + ' × ' + img.naturalHeight + ' pixels, ' +
                how + ', ' + ms + ' ms' + note);
    };
    img.onerror = () => {
      if (id !== sequence) return;
      explainFailure(id, how, query, 0);
    };
    img.src = src;
  }

  async function refresh() {
    const id = ++sequence;
    const how = method();
    const query = buildQuery();
    const started = performance.now();
    showRequest(how, query);
    setStatus('loading', 'Asking the program');

    if (how === 'GET') {
      showPicture(id, query === '' ? endpoint : endpoint + '?' + query, query, how, started);
      return;
    }
    try {
      const res = await send(how, query);
      const type = res.headers.get('Content-Type') || '';
      const blob = await res.blob();
      if (id !== sequence) return;
      if (!res.ok || blob.size === 0 || !type.startsWith('image/png')) {
        explainFailure(id, how, query, res.status);
        return;
      }
      if (objectUrl) URL.revokeObjectURL(objectUrl);
      objectUrl = URL.createObjectURL(blob);
      showPicture(id, objectUrl, query, how, started);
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

  copyButton.addEventListener('click', async () => {
    const text = method() === 'POST'
      ? 'curl --data-raw ' + shellQuote(bodyField.value) + ' ' + shellQuote(urlField.value)
      : urlField.value;
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      urlField.select();
      document.execCommand('copy');
    }
    copyButton.textContent = 'Copied';
    setTimeout(() => { copyButton.textContent = 'Copy'; }, 1200);
  });

  refresh();
})();
