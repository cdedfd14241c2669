// Plucked-string synthesis: a noise-filled delay line, a pick-position comb and an averaging decay loop.

/** Length of the delay line in samples for a string of frequency `frequency`. */
export function pluckPeriod(sampleRate: number, frequency: number): number {
  return Math.max(2, Math.floor(sampleRate / frequency));
}

/** Low strings ring longer. */
export function pluckDecay(frequency: number): number {
  return frequency < 200 ? 0.992 : 0.985;
}

/** Renders `duration` seconds of a plucked string into `output`'s length; `random` gives values in [0, 1). */
export function renderPluck(
  output: Float32Array,
  sampleRate: number,
  frequency: number,
  random: () => number = Math.random,
): void {
  const period = pluckPeriod(sampleRate, frequency);
  const line = new Float32Array(period);

  // Noise, smoothed by averaging each value with the previous one.
  let previous = 0;
  for (let i = 0; i < period; i++) {
    const r = random() * 2 - 1;
    line[i] = (previous + r) / 2;
    previous = r;
  }

  // Plucking a third along the string cancels the harmonics with a node there.
  const k = Math.max(1, Math.floor(period / 3));
  for (let i = 0; i < period; i++) line[i] -= 0.5 * line[(i + k) % period];

  const decay = pluckDecay(frequency);
  let position = 0;
  for (let n = 0; n < output.length; n++) {
    const next = (position + 1) % period;
    output[n] = line[position];
    line[position] = ((line[position] + line[next]) / 2) * decay;
    position = next;
  }
}
