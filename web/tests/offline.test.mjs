// Offline: the page's own file:// load is its one request. The interception that every test
// of the page relies on is proven here first, on requests the test makes the page send.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { assertOffline, launchBrowser, openPage } from './support/browser.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

test('no request after the page\'s own load, even once it has settled', async () => {
  const session = await openPage(browser);
  const { page } = session;
  await page.waitForNetworkIdle({ idleTime: 1000, timeout: 30_000 });
  assertOffline(session);

  // The interception refuses and records what the page asks for, wherever it points: here a
  // navigation, which the page's own rules would not stop before it is a request.
  const elsewhere = 'https://torivect.invalid/x.js';
  await page.evaluate((url) => location.assign(url), elsewhere);
  const deadline = Date.now() + 10_000;
  while (!session.refused.includes(elsewhere) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await page.close();
  assert.deepStrictEqual(session.refused, [elsewhere], 'the interception saw the request made on purpose');
});
