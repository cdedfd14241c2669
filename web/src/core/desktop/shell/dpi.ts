// Sizes in logical (device-independent) pixels.
export class LogicalSize {
  readonly type = 'Logical';

  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
}
