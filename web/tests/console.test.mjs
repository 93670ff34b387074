// Random passes of both forms typed into the page in one load, against one torivect session
// given the same answers in the prompts' order: every result line of every pass the same, and
// exactly the fields the console does not ask for marked data-not-asked.
//   TORIVECT_PAGE_CASES  passes in the session (default 200)
//   TORIVECT_PAGE_SEED   the seed (default: a new one each run, printed)

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { assertOffline, launchBrowser, openPage, typeInto, waitFor } from './support/browser.mjs';
import {
  changeFields,
  generateSession,
  overFields,
  resultSections,
  sessionAnswers,
} from './support/console_cases.mjs';
import { runTorivect, tempDirectory } from './support/native.mjs';

const count = Number(process.env.TORIVECT_PAGE_CASES || 200);
const seed = Number(process.env.TORIVECT_PAGE_SEED || Math.floor(Math.random() * 2 ** 32));
const form = {
  over: { fields: overFields, run: '#over-refraction-run', result: '#over-refraction-result' },
  change: { fields: changeFields, run: '#change-run', result: '#change-result' },
};

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Runs one pass on the page; returns its result lines and the fields marked not asked.
async function runPass(page, pass) {
  const { fields, run, result } = form[pass.kind];
  for (const [id, text] of Object.entries(pass.typed)) {
    await typeInto(page, id, text, { keys: false });
  }
  // A mark the page's own result can never be, and no messages: the wait ends when the pass
  // has written its result, or a message if the page refused a field.
  await page.evaluate(
    (sel, ids) => {
      document.querySelector(sel).textContent = '\u0001';
      for (const id of ids) {
        const message = document.getElementById(`${id}-message`);
        if (message) message.textContent = '';
      }
    },
    result,
    fields,
  );
  if (pass.submit === 'enter') {
    await page.focus(`#${fields[fields.length - 1]}`);
    await page.keyboard.press('Enter');
  } else {
    await page.click(run);
  }
  await waitFor(
    page,
    `the result of ${run}`,
    (sel, ids) =>
      document.querySelector(sel).textContent !== '\u0001' ||
      ids.some((id) => document.getElementById(`${id}-message`)?.textContent),
    result,
    fields,
  );
  return page.evaluate(
    (sel, ids) => ({
      text: document.querySelector(sel).textContent,
      notAsked: ids.filter((id) => document.getElementById(id).hasAttribute('data-not-asked')),
      messages: ids
        .map((id) => [id, document.getElementById(`${id}-message`)?.textContent ?? '(no message element)'])
        .filter(([, message]) => message !== ''),
    }),
    result,
    fields,
  );
}

function describePass(passes, n) {
  const pass = passes[n];
  return [
    `pass ${n + 1} of ${passes.length} (${pass.kind === 'over' ? 'over-refraction' : 'change of astigmatism'}), seed ${seed}`,
    `  fields: ${Object.entries(pass.fields).map(([id, text]) => `${id}=${JSON.stringify(text)}`).join(' ')}`,
    `  typed in this pass: ${Object.keys(pass.typed).join(' ') || '(none)'}; run by ${pass.submit === 'enter' ? 'Enter' : 'its button'}`,
    `  console answers: ${pass.asked.map((id) => JSON.stringify(pass.fields[id])).join(' ')}`,
  ].join('\n');
}

test(`${count} random passes of both forms: one page session against one torivect session`, async (t) => {
  const passes = generateSession(seed, count);
  const answers = sessionAnswers(passes);
  const work = tempDirectory('console');
  const expected = resultSections(runTorivect(answers, work));
  assert.strictEqual(expected.length, passes.length, 'result sections in the torivect session');

  const session = await openPage(browser);
  const failures = [];
  for (let n = 0; n < passes.length; ++n) {
    const pass = passes[n];
    const got = await runPass(session.page, pass);
    const want = `${expected[n].join('\n')}\n`;
    const wantNotAsked = form[pass.kind].fields.filter((id) => !pass.asked.includes(id));
    const problems = [];
    if (got.text !== want) {
      const gotLines = got.text.split('\n');
      const wantLines = want.split('\n');
      for (let i = 0; i < Math.max(gotLines.length, wantLines.length); ++i) {
        if (gotLines[i] !== wantLines[i]) {
          problems.push(`  line ${i + 1}: page ${JSON.stringify(gotLines[i])}, console ${JSON.stringify(wantLines[i])}`);
        }
      }
    }
    if (got.notAsked.join(' ') !== wantNotAsked.join(' ')) {
      problems.push(`  data-not-asked on [${got.notAsked.join(' ')}], the console did not ask [${wantNotAsked.join(' ')}]`);
    }
    if (got.messages.length > 0) {
      problems.push(`  messages: ${got.messages.map(([id, m]) => `${id}: ${JSON.stringify(m)}`).join('; ')}`);
    }
    if (problems.length > 0) {
      failures.push(`${describePass(passes, n)}\n${problems.join('\n')}`);
    }
  }
  assertOffline(session);
  await session.page.close();
  if (failures.length > 0) {
    const input = path.join(work, 'answers.in');
    fs.writeFileSync(input, answers.map((line) => `${line}\n`).join(''));
    const shown = failures.slice(0, 10).join('\n');
    assert.fail(
      `${failures.length} of ${passes.length} passes differ (seed ${seed}; later passes start from ` +
        `the run state the earlier ones left; the whole torivect input is in ${input}):\n${shown}`,
    );
  }
  fs.rmSync(work, { recursive: true, force: true });
  t.diagnostic(`seed ${seed}, ${passes.length} passes`);
});
