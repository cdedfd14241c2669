/** Error of a server call: the HTTP status (0 when the server was not reached), the server's code and message. */
export class ApiError extends Error {
  readonly status: number;
  readonly code: string;

  constructor(status: number, code: string, message: string) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    this.code = code;
  }

  /** True exactly when the server was not reached. */
  get isNetworkError(): boolean {
    return this.status === 0;
  }
}

export const NETWORK_ERROR_MESSAGE = "Can't reach Zobrin — check your connection and try again.";

/** The request was not sent or no answer came. */
export function networkError(): ApiError {
  return new ApiError(0, 'NETWORK_ERROR', NETWORK_ERROR_MESSAGE);
}

/** A 401 that a token refresh could not cure. */
export function sessionExpiredError(): ApiError {
  return new ApiError(401, 'TOKEN_INVALID', 'Session expired');
}

/** A streaming call attempted without an access token. */
export function notSignedInError(): ApiError {
  return new ApiError(401, 'NO_TOKEN', 'Not signed in');
}

/** The server's readable message for a failed call, or the caller's own words when it gave none. */
export function errorMessage(error: unknown, fallback: string): string {
  return error instanceof ApiError && error.message ? error.message : fallback;
}
