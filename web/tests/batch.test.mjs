// The batch run through the page: a 2000-row data file gives, for download, the bytes torivect
// writes for it at the console; a 2001-row file is refused with a reason and nothing to
// download.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { assertOffline, download, launchBrowser, linkBytes, openPage, runAndWait, settledText, waitFor } from './support/browser.mjs';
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
  assert.equal(status, 'n should be 1,2,...,2000', 'the status gives the batch run\'s reason');
  assert.ok(!href.startsWith('blob:'), `no download offered, but the link is ${href}`);
});

// Small files on the edges of the batch run's rules: n is the number of complete rows.
const smallFiles = [
  { name: 'data', rows: 3, text: '1 90 2 90\n1.5 10 0.25 100\n2 45 2 135\n', drop: true },
  { name: 'partial.txt', rows: 3, text: '1 90 2 90\n1.5 10 0.25 100\n2 45 2 135\n0.5 30\n' },
  { name: 'no-end.txt', rows: 2, text: '0 0 0.75 10\n-1.25 200 nan 45' },
  { name: 'crlf.txt', rows: 3, text: '1 90 2 90\r\n1.5 10 0.25 100\r\n\r\n2 45\r\n 2 135\r\n' },
  { name: 'commas.dat', rows: 2, text: '1.5,10,0.25,100\n  -0.75 , 30 , -0.5 , 120\n' },
];

// A drop as the browser delivers it: dragenter, dragover and drop with the file.
async function dropFile(page, selector, name, text) {
  await page.$eval(
    selector,
    (zone, fileName, fileText) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([fileText], fileName, { type: 'text/plain' }));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }
    },
    name,
    text,
  );
}

test('small batch files, chosen or dropped on #batch: each download is torivect\'s output file', async () => {
  const session = await openPage(browser);
  const { page } = session;
  const failures = [];
  for (const item of smallFiles) {
    const input = path.join(work, item.name);
    fs.writeFileSync(input, item.text);
    runTorivect(['2', '2', '1', item.name, String(item.rows), 'small.dat'], work);
    const expected = fs.readFileSync(path.join(work, 'small.dat'));
    fs.rmSync(path.join(work, 'small.dat'));
    if (item.drop) {
      await dropFile(page, '#batch', item.name, item.text);
      await runAndWait(page, '#batch-run', '#batch-status');
    } else {
      await chooseBatchFile(page, input);
    }
    // The link of this run, not the last one's: the status has come to its last text.
    await settledText(page, '#batch-status');
    await waitFor(page, 'the batch download', () => document.querySelector('#batch-download')?.href.startsWith('blob:'));
    const got = await linkBytes(page, '#batch-download');
    if (!got.equals(expected)) {
      failures.push(`${item.name}: page ${JSON.stringify(got.toString('latin1'))}, torivect ${JSON.stringify(expected.toString('latin1'))}`);
    }
  }
  assertOffline(session);
  await page.close();
  assert.deepStrictEqual(failures, []);
});
