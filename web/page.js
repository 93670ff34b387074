// The page's script: the forms, the batch run and the report call the C++ side in the
// WebAssembly module (createTorivect, inlined above). One instance keeps the forms' run
// state for as long as the page is open; each batch run and report gets a fresh instance
// of its own, as each is a run of its own program.
'use strict';

(function () {
  const overFields = ['old-sphere', 'old-cylinder', 'old-axis', 'over-sphere', 'over-cylinder', 'over-axis'];
  const changeFields = ['t0-cylinder', 't0-axis', 't1-cylinder', 't1-axis'];
  const byId = (id) => document.getElementById(id);

  // The wasm's bytes, unpacked once by the browser's own gzip decoder.
  let wasmBytes = null;
  async function unpackWasm() {
    if (typeof DecompressionStream !== 'function') {
      throw new Error('this browser has no DecompressionStream (Chromium 80, Firefox 113, ' +
                      'Safari 16.4 or later have it)');
    }
    const text = atob(torivectWasmGzip);
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      packed[i] = text.charCodeAt(i);
    }
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }

  // The wasm compiled once: every instance after the first is made from the same compiled
  // module, which saves compiling it again for each batch run and report.
  let compiled = null;

  // A fresh instance, its standard output and error collected line by line.
  async function startInstance() {
    if (wasmBytes === null) {
      wasmBytes = await unpackWasm();
    }
    if (compiled === null) {
      compiled = await WebAssembly.compile(wasmBytes);
    }
    const out = [];
    const err = [];
    const module = await createTorivect({
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {}; // the exports arrive through receive
      },
      print: (line) => out.push(line),
      printErr: (line) => err.push(line),
    });
    return { module, out, err };
  }

  // A call into the module. A run that ends as its program ends (a stop report, a usage
  // error) comes back as { exited: status }; the stack is set back for the next call.
  function call(instance, name, argumentTypes, values) {
    const m = instance.module;
    try {
      return JSON.parse(m.ccall(name, 'string', argumentTypes, values));
    } catch (e) {
      if (e && e.name === 'ExitStatus') {
        return { exited: e.status };
      }
      throw e;
    }
  }

  let session = null; // the instance with the forms' run state

  function setMessage(id, text, refused) {
    const message = byId(`${id}-message`);
    message.textContent = text;
    message.classList.toggle('refused', refused);
    byId(id).setAttribute('aria-invalid', refused ? 'true' : 'false');
  }

  // Runs one pass of a form; the fields keep what was typed, whatever happens.
  function runForm(name, ids, resultId) {
    const texts = ids.map((id) => byId(id).value);
    const reply = call(session, name, ['string'], [texts.join('\n')]);
    const result = byId(resultId);
    if (reply.exited !== undefined) {
      result.textContent = '';
      byId('page-status').textContent = session.err.join('\n');
      return null;
    }
    reply.fields.forEach((field, i) => {
      const refused = !reply.ran ? field.message !== '' && !field.message.startsWith('read as ')
                                 : false;
      setMessage(ids[i], field.message, refused);
      const input = byId(ids[i]);
      if (reply.ran && !field.asked) {
        input.setAttribute('data-not-asked', '');
      } else {
        input.removeAttribute('data-not-asked');
      }
    });
    result.textContent = reply.ran ? reply.result : '';
    return reply;
  }

  // The double-angle diagram: each reading as the vector of its magnitude at twice its axis,
  // the change from t0's tip to t1's, and as the vector it is.
  const svgNs = 'http://www.w3.org/2000/svg';
  function svgElement(name, attributes, text) {
    const element = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      element.textContent = text;
    }
    return element;
  }
  function drawChange(vectors) {
    const svg = byId('change-diagram');
    for (const child of Array.from(svg.childNodes)) {
      if (child.nodeName !== 'title') {
        svg.removeChild(child);
      }
    }
    const r = 100;
    svg.appendChild(svgElement('circle', { class: 'frame', cx: 0, cy: 0, r }));
    svg.appendChild(svgElement('line', { class: 'grid', x1: -r, y1: 0, x2: r, y2: 0 }));
    svg.appendChild(svgElement('line', { class: 'grid', x1: 0, y1: -r, x2: 0, y2: r }));
    svg.appendChild(svgElement('text', { class: 'label', x: r + 2, y: -3 }, '0'));
    svg.appendChild(svgElement('text', { class: 'label', x: 3, y: -r + 10 }, '45'));
    svg.appendChild(svgElement('text', { class: 'label', x: -r - 2, y: -3, 'text-anchor': 'end' }, '90'));
    svg.appendChild(svgElement('text', { class: 'label', x: 3, y: r - 3 }, '135'));
    if (!vectors) {
      return; // no pass yet
    }
    if (vectors.some((v) => v === null)) {
      svg.appendChild(svgElement('text', { class: 'label', x: 0, y: 40, 'text-anchor': 'middle' },
                                 'no finite vectors to draw'));
      return;
    }
    const point = (m, a) => [m * Math.cos(2 * a), m * Math.sin(2 * a)];
    const t0 = point(vectors[0], vectors[1]);
    const t1 = point(vectors[2], vectors[3]);
    const change = [t1[0] - t0[0], t1[1] - t0[1]];
    const longest = Math.max(Math.hypot(...t0), Math.hypot(...t1), Math.hypot(...change));
    const scale = longest > 0 ? (r * 0.9) / longest : 1;
    svg.appendChild(svgElement('text', { class: 'label', x: -r, y: r + 16 },
                               `circle: ${(r / scale).toPrecision(3)} D`));
    const arrow = (cls, from, to, label) => {
      const x1 = from[0] * scale;
      const y1 = -from[1] * scale;
      const x2 = to[0] * scale;
      const y2 = -to[1] * scale;
      svg.appendChild(svgElement('line', { class: `vector ${cls}`, x1, y1, x2, y2 }));
      const length = Math.hypot(x2 - x1, y2 - y1);
      if (length > 0) {
        const ux = (x2 - x1) / length;
        const uy = (y2 - y1) / length;
        const head = `${x2},${y2} ${x2 - 8 * ux - 4 * uy},${y2 - 8 * uy + 4 * ux} ` +
                     `${x2 - 8 * ux + 4 * uy},${y2 - 8 * uy - 4 * ux}`;
        svg.appendChild(svgElement('polygon', { class: cls, points: head }));
      }
      if (label) {
        // Inside the frame: a tip on the right gets its label to its left.
        const right = x2 > 30;
        svg.appendChild(svgElement('text', {
          class: cls, x: right ? x2 - 6 : x2 + 6, y: y2 < -90 ? y2 + 14 : y2 - 6,
          'text-anchor': right ? 'end' : 'start',
        }, label));
      }
    };
    arrow('change', t0, t1, '');
    arrow('change', [0, 0], change, 'change');
    arrow('t0', [0, 0], t0, 't0');
    arrow('t1', [0, 0], t1, 't1');
  }

  // The batch run's and the report's files: chosen, or dropped on their section.
  function acceptDrops(sectionId, inputId, onFiles) {
    const section = byId(sectionId);
    section.addEventListener('dragover', (event) => {
      event.preventDefault();
      section.classList.add('drop');
    });
    section.addEventListener('dragleave', () => section.classList.remove('drop'));
    section.addEventListener('drop', (event) => {
      event.preventDefault();
      section.classList.remove('drop');
      const files = Array.from(event.dataTransfer.files);
      if (files.length > 0) {
        onFiles(files);
      }
    });
    byId(inputId).addEventListener('change', (event) => onFiles(Array.from(event.target.files)));
  }
  let batchFiles = [];
  let reportFiles = [];

  function setStatus(id, text, refused) {
    const status = byId(id);
    status.textContent = text;
    status.classList.toggle('refused', refused);
  }

  const encoder = new TextEncoder();
  // A name the batch run takes as typed: at most 30 bytes, no blank at its end.
  function batchInputName(name) {
    const fits = encoder.encode(name).length <= 30 && !/[\s/]$|\//.test(name) && !/^\s/.test(name);
    return fits && name !== '' ? name : 'batch-input.dat';
  }
  function downloadName(name) {
    const dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '.out';
  }

  async function runBatch() {
    const file = batchFiles[0];
    if (!file) {
      setStatus('batch-status', 'Choose a batch data file first.', true);
      return;
    }
    const link = byId('batch-download');
    link.hidden = true;
    forgetDownload(link);
    setStatus('batch-status', `Computing ${file.name}\u2026`, false);
    const bytes = new Uint8Array(await file.arrayBuffer());
    const instance = await startInstance();
    const inputName = batchInputName(file.name);
    const outputName = inputName === 'torivect-batch.out' ? 'torivect-batch-2.out' : 'torivect-batch.out';
    instance.module.FS.writeFile(inputName, bytes);
    const reply = call(instance, 'torivect_batch', ['string', 'string'], [inputName, outputName]);
    if (reply.exited !== undefined) {
      setStatus('batch-status', instance.err.join('\n'), true);
      return;
    }
    if (!reply.ran) {
      setStatus('batch-status', reply.message, true);
      return;
    }
    const output = instance.module.FS.readFile(outputName);
    link.href = URL.createObjectURL(new Blob([output], { type: 'application/octet-stream' }));
    link.download = downloadName(file.name);
    link.textContent = `Download ${link.download}`;
    link.hidden = false;
    setStatus('batch-status', `${reply.rows} rows of ${file.name} computed.`, false);
  }

  // A download link's bytes are held by the browser until its URL is revoked: a run's links
  // are let go when the next run replaces them (a report of 10^5 rows holds some 20 MB).
  function forgetDownload(link) {
    if (link.href.startsWith('blob:')) {
      URL.revokeObjectURL(link.href);
    }
    link.removeAttribute('href');
  }

  const decoder = new TextDecoder();
  async function runReport() {
    const files = reportFiles;
    const list = byId('report-downloads');
    const view = byId('report-view');
    for (const link of list.querySelectorAll('a')) {
      forgetDownload(link);
    }
    list.replaceChildren();
    view.removeAttribute('srcdoc');
    byId('report-summary-box').hidden = true;
    if (files.length === 0) {
      setStatus('report-status', 'Choose one or more files first.', true);
      return;
    }
    const names = files.map((file) => file.name);
    const twice = names.find((name, i) => names.indexOf(name) !== i);
    if (twice !== undefined) {
      setStatus('report-status', `${twice}: chosen twice`, true);
      return;
    }
    setStatus('report-status', 'Making the report\u2026', false);
    const instance = await startInstance();
    const fs = instance.module.FS;
    fs.mkdir('/report');
    fs.chdir('/report');
    for (const file of files) {
      fs.writeFile(file.name, new Uint8Array(await file.arrayBuffer()));
    }
    const reply = call(instance, 'torivect_report', ['string', 'string'],
                       [names.join('\n'), byId('report-options').value]);
    if (reply.exited !== undefined) {
      // --help and --version end well with their text; everything else is the tool's message.
      const text = reply.exited === 0 ? instance.out.join('\n') : instance.err.join('\n');
      setStatus('report-status', text, reply.exited !== 0);
      return;
    }
    if (!reply.ran) {
      setStatus('report-status', reply.message, true);
      return;
    }
    const outputs = fs.readdir(reply.folder).filter((name) => name !== '.' && name !== '..');
    const rank = (name) => (name === 'report.csv' ? 0 : name === 'report.html' ? 2 : 1);
    outputs.sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
    for (const name of outputs) {
      const bytes = fs.readFile(`${reply.folder}/${name}`);
      const type = name.endsWith('.svg') ? 'image/svg+xml' : name.endsWith('.html') ? 'text/html' : 'text/csv';
      const link = document.createElement('a');
      link.className = 'report-download';
      link.download = name;
      link.href = URL.createObjectURL(new Blob([bytes], { type }));
      link.textContent = name;
      const item = document.createElement('li');
      item.appendChild(link);
      list.appendChild(item);
      if (name === 'report.html') {
        view.srcdoc = decoder.decode(bytes);
      }
    }
    byId('report-summary').textContent = instance.out.join('\n');
    byId('report-summary-box').hidden = false;
    setStatus('report-status', `Report of ${names.join(', ')}: ${outputs.length} files.`, false);
  }

  function whenSubmitted(formId, run) {
    byId(formId).addEventListener('submit', (event) => {
      event.preventDefault();
      run();
    });
  }

  // A report of made-up rows in a throwaway instance, once, soon after the page is ready: the
  // browser compiles the wasm quickly first and optimises the functions that turn out to be
  // busy later, in the background, and a function already running goes on in its quick code;
  // the first real report would run its row loop that way, at twice the time or more. After
  // this run (10,000 rows, about a third of a second) every later instance of the compiled
  // module has the optimised code.
  function warmUp() {
    startInstance().then((instance) => {
      const rows = [];
      for (let i = 0; i < 10000; ++i) {
        rows.push(`${(i % 400) / 100 + 0.25} ${i % 181} ${((i * 7) % 300) / 100} ${(i * 13) % 181}`);
      }
      const fs = instance.module.FS;
      fs.mkdir('/warm');
      fs.chdir('/warm');
      fs.writeFile('rows.txt', rows.join('\n') + '\n');
      call(instance, 'torivect_report', ['string', 'string'], ['rows.txt', '']);
    }).catch(() => {}); // only a matter of speed: a real run says what fails
  }

  window.torivectReady = startInstance().then((instance) => {
    session = instance;
    whenSubmitted('over-refraction', () => runForm('torivect_over_refraction', overFields, 'over-refraction-result'));
    whenSubmitted('change', () => {
      const reply = runForm('torivect_change', changeFields, 'change-result');
      if (reply && reply.ran) {
        drawChange(reply.vectors);
      }
    });
    acceptDrops('batch', 'batch-file', (files) => {
      batchFiles = files.slice(0, 1);
      setStatus('batch-status', `${batchFiles[0].name} chosen.`, false);
    });
    acceptDrops('report', 'report-files', (files) => {
      reportFiles = files;
      setStatus('report-status', `${files.map((f) => f.name).join(', ')} chosen.`, false);
    });
    // A failure of the page itself (never of the input) is said where the run's status goes.
    const reportFailure = (statusId) => (e) => {
      setStatus(statusId, `The page failed: ${e && e.message ? e.message : e}`, true);
      console.error(String(e && e.stack), e && e.errno);
    };
    byId('batch-run').addEventListener('click', () => runBatch().catch(reportFailure('batch-status')));
    byId('report-run').addEventListener('click', () => runReport().catch(reportFailure('report-status')));
    for (const id of ['over-refraction-run', 'change-run', 'batch-run', 'report-run']) {
      byId(id).disabled = false;
    }
    drawChange(null);
    byId('page-status').textContent = 'Ready. Works offline: nothing is sent anywhere.';
    if (typeof requestIdleCallback === 'function') {
      requestIdleCallback(warmUp, { timeout: 1000 });
    } else {
      setTimeout(warmUp, 0);
    }
  }, (e) => {
    byId('page-status').textContent = `The calculations cannot start: ${e && e.message ? e.message : e}`;
    throw e;
  });
})();
