// The batch run through the page: a 2000-row data file gives, for download, the bytes torivect
// writes for it at the console; a 2001-row file is refused with a reason and nothing to
// download.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { assertOffline, download, launchBrowser, openPage, runAndWait, settledText, waitFor } from './support/browser.mjs';
import { axis, cylinder, makeRandom } from './support/console_cases.mjs';
import { runTorivect, tempDirectory } from './support/native.mjs';

const seed = Number(process.env.TORIVECT_PAGE_SEED || Math.floor(Math.random() * 2 ** 32));

let browser;
let work;
before(async () => {
  browser = await launchBrowser();
  work = tempDirectory('batch');
});
after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Rows of realistic and hard readings (zero magnitudes, axes out of 0 to 180, nan and inf),
// their values apart by the separators the batch run's rules allow.
function batchRows(random, rows) {
  const separators = [' ', '  ', '\t', ',', ', ', ' ,'];
  const lines = [];
  for (let n = 0; n < rows; ++n) {
    const values = [cylinder(random), axis(random), cylinder(random), axis(random)];
    let line = values[0];
    for (const value of values.slice(1)) {
      line += random.pick(separators) + value;
    }
    lines.push(random.chance(0.1) ? `  ${line}` : line);
  }
  return `${lines.join('\n')}\n`;
}

async function chooseBatchFile(page, file) {
  const input = await page.$('#batch-file');
  await input.uploadFile(file);
  await runAndWait(page, '#batch-run', '#batch-status');
}

test('a 2000-row batch file: the download is torivect\'s output file', async () => {
  const random = makeRandom(seed);
  const input = path.join(work, 'rows.txt');
  fs.writeFileSync(input, batchRows(random, 2000));
  runTorivect(['2', '2', '1', 'rows.txt', '2000', 'rows.dat'], work);
  const expected = fs.readFileSync(path.join(work, 'rows.dat'));

  const session = await openPage(browser);
  const { page } = session;
  await chooseBatchFile(page, input);
  await waitFor(page, 'the batch download', () => document.querySelector('#batch-download')?.href.startsWith('blob:'));
  const { bytes: got, name } = await download(page, '#batch-download');
  assertOffline(session);
  await page.close();
  assert.equal(name, 'rows.out', 'the download\'s name: the input\'s, its extension replaced by .out');
  if (!got.equals(expected)) {
    const gotLines = got.toString('latin1').split('\n');
    const wantLines = expected.toString('latin1').split('\n');
    const row = gotLines.findIndex((line, i) => line !== wantLines[i]);
    const inputLines = fs.readFileSync(input, 'latin1').split('\n');
    assert.fail(
      `the download (${got.length} bytes) differs from torivect's (${expected.length}) from row ${row + 1} ` +
        `(seed ${seed}): page ${JSON.stringify(gotLines[row])}, torivect ${JSON.stringify(wantLines[row])}, ` +
        `input row ${JSON.stringify(inputLines[row])}`,
    );
  }
});

test('a 2001-row batch file is refused: a reason, nothing to download', async () => {
  const input = path.join(work, 'too-many.txt');
  fs.writeFileSync(input, '1 90 0.5 90\n'.repeat(2001));
  const session = await openPage(browser);
  const { page } = session;
  await chooseBatchFile(page, input);
  const status = (await settledText(page, '#batch-status')).trim();
  const href = await page.$eval('#batch-download', (link) => link.href);
  assertOffline(session);
  await page.close();
  assert.notEqual(status, '', 'the status gives the reason');
  assert.ok(!href.startsWith('blob:'), `no download offered, but the link is ${href}`);
});

test('a batch file dropped on #batch: the download is torivect\'s output file', async () => {
  const rows = '1 90 2 90\n1.5 10 0.25 100\n2 45 2 135\n';
  fs.writeFileSync(path.join(work, 'data'), rows);
  runTorivect(['2', '2', '1', 'data', '3', 'result.dat'], work);
  const expected = fs.readFileSync(path.join(work, 'result.dat'));

  const session = await openPage(browser);
  const { page } = session;
  // A drop as the browser delivers it: dragenter, dragover and drop with the file.
  await page.$eval(
    '#batch',
    (zone, text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'data', { type: 'text/plain' }));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }
    },
    rows,
  );
  await runAndWait(page, '#batch-run', '#batch-status');
  await waitFor(page, 'the batch download', () => document.querySelector('#batch-download')?.href.startsWith('blob:'));
  const { bytes: got } = await download(page, '#batch-download');
  assertOffline(session);
  await page.close();
  assert.equal(got.toString('latin1'), expected.toString('latin1'));
});
