// The fields' reading: a decimal comma is read as the point (and the page says so); more than
// one value, a text that is no number and an empty field are refused under the field with a
// reason, every field keeping its text and the result, and the run state, unchanged.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';
import { assertOffline, launchBrowser, openPage, runAndWait, typeInto, waitFor } from './support/browser.mjs';
import { overFields, changeFields, resultSections } from './support/console_cases.mjs';
import { runTorivect, tempDirectory } from './support/native.mjs';

const forms = {
  over: { fields: overFields, run: '#over-refraction-run', result: '#over-refraction-result' },
  change: { fields: changeFields, run: '#change-run', result: '#change-result' },
};
// Valid texts the forms start from, every axis asked.
const start = {
  'old-sphere': '-2', 'old-cylinder': '-0.5', 'old-axis': '30',
  'over-sphere': '0.5', 'over-cylinder': '-0.75', 'over-axis': '60',
  't0-cylinder': '1.25', 't0-axis': '10', 't1-cylinder': '0.75', 't1-axis': '100',
};
// Each refused text with the page's reason for it.
const refused = [
  { form: 'over', id: 'old-sphere', text: '1 2', reason: 'one value only' },
  { form: 'over', id: 'old-sphere', text: 'abc', reason: 'not a number' },
  { form: 'over', id: 'old-sphere', text: '', reason: 'a number is needed' },
  { form: 'over', id: 'over-axis', text: '60x', reason: 'nothing may follow the number' },
  { form: 'over', id: 'over-cylinder', text: '1,5,3', reason: 'one value only' },
  { form: 'over', id: 'old-cylinder', text: '   ', reason: 'a number is needed' },
  { form: 'change', id: 't0-cylinder', text: 'abc', reason: 'not a number' },
  { form: 'change', id: 't1-axis', text: '', reason: 'a number is needed' },
  { form: 'change', id: 't1-cylinder', text: '0.5 0.5', reason: 'one value only' },
  { form: 'change', id: 't0-axis', text: '1e', reason: 'not a number' },
];
// Decimal commas after the comparison, each with the page's note (F6.2's two decimals).
const commas = [
  { id: 'over-sphere', text: '0,5', note: 'read as 0.50' },
  { id: 'over-sphere', text: '-0,125', note: 'read as -0.12' },
];

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

async function formState(page, kind) {
  return page.evaluate(
    (ids, result) => ({
      texts: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
      messages: Object.fromEntries(ids.map((id) => [id, document.getElementById(`${id}-message`)?.textContent ?? null])),
      result: document.querySelector(result).textContent,
    }),
    forms[kind].fields,
    forms[kind].result,
  );
}

test('refused texts: the reason under the field, the texts kept, no new result, the run state as it was; 1,5 read as 1.50', async () => {
  const session = await openPage(browser);
  const { page } = session;
  for (const [id, text] of Object.entries(start)) {
    await typeInto(page, id, text);
  }
  for (const kind of ['over', 'change']) {
    await page.click(forms[kind].run);
    await waitFor(page, `a first ${kind} result`, (sel) => document.querySelector(sel).textContent !== '', forms[kind].result);
  }

  const failures = [];
  for (const row of refused) {
    const before = await formState(page, row.form);
    await typeInto(page, row.id, row.text);
    // Earlier rows' messages gone, so the one awaited is this run's.
    await page.evaluate(() => {
      for (const message of document.querySelectorAll('[id$="-message"]')) message.textContent = '';
    });
    await page.click(forms[row.form].run);
    const shown = await waitFor(
      page,
      `a message under ${row.id}`,
      (id) => document.getElementById(`${id}-message`)?.textContent.trim() !== '',
      row.id,
    ).then(() => true, () => false);
    const after = await formState(page, row.form);
    const problems = [];
    if (!shown) problems.push('no message under the field');
    else if (after.messages[row.id] !== row.reason) problems.push(`the message is ${JSON.stringify(after.messages[row.id])}, not "${row.reason}"`);
    const texts = { ...before.texts, [row.id]: row.text };
    for (const id of forms[row.form].fields) {
      if (after.texts[id] !== texts[id]) problems.push(`${id} holds ${JSON.stringify(after.texts[id])}, typed ${JSON.stringify(texts[id])}`);
      if (id !== row.id && after.messages[id] !== '') problems.push(`${id}-message is ${JSON.stringify(after.messages[id])}`);
    }
    // No new result: the last one, or none (the page empties it beside a refused field).
    if (after.result !== before.result && after.result !== '') problems.push(`the result changed to ${JSON.stringify(after.result)}`);
    if (problems.length > 0) failures.push(`${row.id} = ${JSON.stringify(row.text)}: ${problems.join('; ')}`);
    await typeInto(page, row.id, start[row.id]);
  }

  // After the refusals, a pass with a decimal comma: the same lines as the console's with a
  // point, in a session where the refused runs never happened.
  await typeInto(page, 'old-sphere', '1,5');
  await typeInto(page, 'old-cylinder', '0');
  await runAndWait(page, '#over-refraction-run', '#over-refraction-result');
  const comma = await formState(page, 'over');
  for (const row of commas) {
    await typeInto(page, row.id, row.text);
    await runAndWait(page, '#over-refraction-run', '#over-refraction-result');
    const note = await page.$eval(`#${row.id}-message`, (element) => element.textContent);
    if (note !== row.note) failures.push(`${row.id} = ${JSON.stringify(row.text)}: the message is ${JSON.stringify(note)}, not "${row.note}"`);
  }
  // A field the pass does not ask for is ignored, whatever it holds: a zero cylinder and an
  // axis that is no number still run, with no message under the axis.
  await typeInto(page, 'old-cylinder', '0');
  await typeInto(page, 'old-axis', 'abc');
  await runAndWait(page, '#over-refraction-run', '#over-refraction-result');
  const ignored = await page.evaluate(() => ({
    result: document.querySelector('#over-refraction-result').textContent,
    message: document.getElementById('old-axis-message').textContent,
    marked: document.getElementById('old-axis').hasAttribute('data-not-asked'),
  }));
  if (ignored.result === '' || ignored.message !== '' || !ignored.marked) {
    failures.push(`old-axis "abc" not asked: result ${JSON.stringify(ignored.result)}, message ${JSON.stringify(ignored.message)}, data-not-asked ${ignored.marked}`);
  }
  assertOffline(session);
  await page.close();

  const work = tempDirectory('fields');
  const out = runTorivect(
    ['1', '-2', '-0.5', '30', '0.5', '-0.75', '60', '2', '2', '1', '1.25', '10', '0.75', '100', '2', '1', '1.5', '0', '0.5', '-0.75', '60', '3'],
    work,
  );
  fs.rmSync(work, { recursive: true, force: true });
  const sections = resultSections(out);
  assert.equal(sections.length, 3);
  if (comma.messages['old-sphere'] !== 'read as 1.50') {
    failures.push(`1,5: old-sphere-message is ${JSON.stringify(comma.messages['old-sphere'])}, not "read as 1.50"`);
  }
  if (comma.result !== `${sections[2].join('\n')}\n`) {
    failures.push(`1,5: the result ${JSON.stringify(comma.result)}, the console's with 1.5 ${JSON.stringify(sections[2])}`);
  }
  assert.deepStrictEqual(failures, []);
});
