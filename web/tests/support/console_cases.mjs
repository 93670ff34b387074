// Random console passes for the two forms, and the torivect session that answers the same.
//
// A session is a list of passes, each of one form, with the texts of that form's fields as
// they stand when its button is pressed (a field not typed again in a pass keeps its text, as
// the page keeps it). The console is asked for the fields in the prompts' order, and not for an
// axis whose cylinder (magnitude) reads as exactly zero; those texts are typed into the page
// all the same, where they must be ignored.

export const overFields = [
  'old-sphere',
  'old-cylinder',
  'old-axis',
  'over-sphere',
  'over-cylinder',
  'over-axis',
];
export const changeFields = ['t0-cylinder', 't0-axis', 't1-cylinder', 't1-axis'];

// mulberry32: small, fast, and the same sequence on every platform.
export function makeRandom(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (list) => list[Math.floor(next() * list.length)];
  const chance = (p) => next() < p;
  return { next, int, pick, chance };
}

// The float a text reads as, for the one question that decides a prompt: is it exactly zero.
// (The texts generated here are plain decimals, exponent forms, nan and inf.)
export function readsAsZero(text) {
  const body = text.replace(/^[+-]/, '').toLowerCase();
  if (body.startsWith('nan') || body.startsWith('inf')) {
    return false;
  }
  return Math.fround(Number(text)) === 0;
}

const zeros = ['0', '-0', '0.0', '0.00', '-0.00', '.0', '0e5', '1e-46', '-1e-50'];
const exceptional = ['nan', '-nan', 'NaN', 'inf', '-inf', 'Infinity', '-infinity', '4e38', '-1e39'];
const huge = ['3e38', '-3.4e38', '1e30', '-1e20', '1e-45', '-1e-40', '123456789', '1e10'];

// A decimal text for value v with the given decimals, in one of the forms a user types.
function decimalText(random, v, decimals) {
  let text = v.toFixed(decimals);
  if (decimals > 0 && random.chance(0.2)) {
    text = text.replace(/0+$/, '').replace(/\.$/, random.chance(0.5) ? '.' : '');
  }
  if (random.chance(0.1)) {
    text = text.replace(/^(-?)0\./, '$1.');
  }
  if (random.chance(0.05) && !text.startsWith('-')) {
    text = `+${text}`;
  }
  if (text === '' || text === '-' || text === '+' || text === '.' || text === '-.') {
    text = '0';
  }
  return text;
}

// Dioptres: quarter steps most of all, eighths (the ties of the 0.25 D rounding), three
// decimals ending in 5 (the ties of the two shown decimals), random floats, exponent forms,
// and now and then zero, a huge or tiny value, nan or inf.
export function dioptres(random) {
  const r = random.next();
  if (r < 0.4) {
    return decimalText(random, random.int(-40, 40) * 0.25, random.pick([2, 2, 2, 1, 0, 3]));
  }
  if (r < 0.55) {
    return decimalText(random, (random.int(-40, 40) * 2 + 1) * 0.125, 3);
  }
  if (r < 0.67) {
    return decimalText(random, (random.int(-2000, 2000) * 10 + 5) / 1000, 3);
  }
  if (r < 0.82) {
    return decimalText(random, (random.next() - 0.5) * 40, random.int(1, 7));
  }
  if (r < 0.87) {
    const mantissa = (random.next() * 9 + 1).toFixed(random.int(0, 4));
    const exponent = random.int(-3, 1);
    return `${random.chance(0.3) ? '-' : ''}${mantissa}${random.pick(['e', 'E'])}${exponent}`;
  }
  if (r < 0.94) {
    return random.pick(zeros);
  }
  if (r < 0.985) {
    return random.pick(huge);
  }
  return random.pick(exceptional);
}

// A cylinder or magnitude: as dioptres, but zero (which skips the axis) far more often.
export function cylinder(random) {
  return random.chance(0.15) ? random.pick(zeros) : dioptres(random);
}

// Axes: whole degrees from 0 to 180 most of all, 0 and 180 themselves, negative and above 180,
// halves and tenths, and now and then a huge value, nan or inf.
export function axis(random) {
  const r = random.next();
  if (r < 0.5) {
    return String(random.int(0, 180));
  }
  if (r < 0.6) {
    return random.pick(['0', '180', '90', '0.0', '180.0', '-0']);
  }
  if (r < 0.72) {
    return String(random.pick([-1, -30, -90, -180, -270, 181, 200, 270, 360, 361, 720, -720]));
  }
  if (r < 0.87) {
    return decimalText(random, random.int(-400, 800) / random.pick([2, 10, 100]), random.int(1, 3));
  }
  if (r < 0.985) {
    return decimalText(random, (random.next() - 0.3) * 500, random.int(1, 6));
  }
  return random.pick(['1e6', '-1e7', '3e38', 'nan', 'inf', '-inf', '1e-45']);
}

// The t1 magnitude on the remarks' edges (5 D and more "oops", below 0.5 D "nice!", judged
// after the transposition of a negative magnitude).
const remarkEdges = [
  '5', '5.0', '-5', '4.99', '-4.99', '4.9999995', '4.9999997', '5.0000001', '0.5', '-0.5',
  '0.49', '-0.49', '0.4999999', '0.49999997', '0.50000001', '0.25', '0', '-0', '7', '-6',
];

function fillOver(random, fields) {
  fields['old-sphere'] = dioptres(random);
  fields['old-cylinder'] = cylinder(random);
  fields['old-axis'] = axis(random);
  fields['over-sphere'] = dioptres(random);
  fields['over-cylinder'] = cylinder(random);
  fields['over-axis'] = axis(random);
  const r = random.next();
  if (r < 0.04) {
    // No cylinder: the new sphere is the sum of the spheres, a tie of the 0.25 D rounding.
    fields['old-sphere'] = decimalText(random, (random.int(-40, 40) * 2 + 1) * 0.125, 3);
    fields['over-sphere'] = decimalText(random, random.int(-8, 8) * 0.25, 2);
    fields['old-cylinder'] = random.pick(zeros);
    fields['over-cylinder'] = random.pick(zeros);
  } else if (r < 0.08) {
    // One cylinder: the new axis is its axis, in halves of a degree, a tie of the rounding
    // to whole degrees.
    fields['old-cylinder'] = decimalText(random, random.int(-12, 12) * 0.25 || 0.25, 2);
    fields['old-axis'] = (random.int(-360, 720) + 0.5).toFixed(1);
    fields['over-cylinder'] = random.pick(zeros);
  } else if (r < 0.14) {
    // The cylinders cancel: there is no astigmatism.
    const c = fields['old-cylinder'];
    fields['over-cylinder'] = c.startsWith('-') ? c.slice(1) : `-${c.replace(/^\+/, '')}`;
    fields['over-axis'] = fields['old-axis'];
  } else if (r < 0.18) {
    // Equal cylinders at right angles: a sphere only.
    const c = decimalText(random, random.int(1, 12) * 0.25, 2);
    const a = random.int(0, 90);
    fields['old-cylinder'] = c;
    fields['old-axis'] = String(a);
    fields['over-cylinder'] = c;
    fields['over-axis'] = String(a + 90);
  }
}

function fillChange(random, fields) {
  fields['t0-cylinder'] = cylinder(random);
  fields['t0-axis'] = axis(random);
  fields['t1-cylinder'] = random.chance(0.35) ? random.pick(remarkEdges) : cylinder(random);
  fields['t1-axis'] = axis(random);
  const r = random.next();
  if (r < 0.06) {
    // No t0: the change is t1 itself, in a magnitude of three decimals ending in 5 (a tie of
    // the two shown decimals) and an axis in halves of a degree.
    fields['t0-cylinder'] = random.pick(zeros);
    fields['t1-cylinder'] = decimalText(random, (random.int(-800, 800) * 10 + 5) / 1000, 3);
    fields['t1-axis'] = (random.int(-180, 360) + 0.5).toFixed(1);
  } else if (r < 0.12) {
    // t1 as t0: no change.
    fields['t1-cylinder'] = fields['t0-cylinder'];
    fields['t1-axis'] = fields['t0-axis'];
  }
}

// The fields the console asks for in a pass, in the prompts' order.
export function askedFields(kind, fields) {
  if (kind === 'over') {
    return overFields.filter(
      (id) => !id.endsWith('-axis') || !readsAsZero(fields[id.replace('-axis', '-cylinder')]),
    );
  }
  return changeFields.filter(
    (id) => !id.endsWith('-axis') || !readsAsZero(fields[id.replace('-axis', '-cylinder')]),
  );
}

const extreme = /nan|inf|e[1-9][0-9]|[0-9]{7}/i;

// count passes of both forms, in runs of one form, from one seed. Each pass holds its form, the
// fields typed in it (id -> text) and the texts all the form's fields hold when it runs.
export function generateSession(seed, count) {
  const random = makeRandom(seed);
  const texts = {};
  const passes = [];
  let kind = random.chance(0.5) ? 'over' : 'change';
  for (let n = 0; n < count; ++n) {
    if (n > 0 && random.chance(0.4)) {
      kind = kind === 'over' ? 'change' : 'over';
    }
    const ids = kind === 'over' ? overFields : changeFields;
    const fresh = {};
    (kind === 'over' ? fillOver : fillChange)(random, fresh);
    const typed = {};
    for (const id of ids) {
      // The first pass of a form fills every field; later ones leave some as they were, but
      // not an extreme value (nan, inf, an overflow), which would take over the passes after it.
      if (texts[id] === undefined || extreme.test(texts[id]) || random.chance(0.7)) {
        typed[id] = fresh[id];
        texts[id] = fresh[id];
      }
    }
    const fields = Object.fromEntries(ids.map((id) => [id, texts[id]]));
    // A pass is run by its button, or now and then by Enter in a field of its form.
    const submit = random.chance(0.25) ? 'enter' : 'click';
    passes.push({ kind, typed, fields, asked: askedFields(kind, fields), submit });
  }
  return passes;
}

// The answers of one torivect session for the passes: the menu, the mode question of the
// change of astigmatism (1: n=1), the asked fields, "again" between passes of one form, the
// menu between forms, exit at the end.
export function sessionAnswers(passes) {
  const answers = [];
  let at = null;
  for (const pass of passes) {
    if (at === pass.kind) {
      answers.push('1');
    } else {
      if (at !== null) {
        answers.push('2');
      }
      answers.push(...(pass.kind === 'over' ? ['1'] : ['2', '1']));
      at = pass.kind;
    }
    answers.push(...pass.asked.map((id) => pass.fields[id]));
  }
  answers.push('3');
  return answers;
}

const followUpPrompt = /^ +again \(1\), menu \(2\), or exit \(3\)$/;
const numberPrompt = /^ +(sphere \(D\)|cylinder \(D\)|axis \(deg\)|magnitude \(D\))$/;
const blank = /^ *$/;

// The result lines of each pass in a session's standard output: the lines after the pass's
// last number prompt up to its follow-up prompt, without the blank lines around them.
export function resultSections(stdout) {
  const lines = stdout.split('\r\n');
  const sections = [];
  let lastPrompt = -1;
  for (let i = 0; i < lines.length; ++i) {
    if (numberPrompt.test(lines[i])) {
      lastPrompt = i;
    } else if (followUpPrompt.test(lines[i])) {
      let first = lastPrompt + 1;
      let last = i - 1;
      while (first <= last && blank.test(lines[first])) ++first;
      while (last >= first && blank.test(lines[last])) --last;
      sections.push(lines.slice(first, last + 1));
      lastPrompt = -1;
    }
  }
  return sections;
}
